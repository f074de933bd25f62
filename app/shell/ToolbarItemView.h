// The 32 by 32 view that every main-toolbar item shows: an icon with a hover and a pressed bezel,
// drawn grey while disabled; a click sends its action with no target.
#pragma once

#include <QImage>
#include <QWidget>

class QMenu;

class ToolbarItemView : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarItemView(const QRect& frame, QWidget* parent = nullptr);

    void setAction(const char* action) { mAction = action; }
    const char* action() const { return mAction; }
    // Keeps the magenta-masked image and its grey form.
    void setInImage(const QImage& image);
    const QImage& inImage() const { return mInImage; }
    const QImage& grayImage() const { return mGrayImage; }
    // A view without action shows this menu when clicked (the "Graphic" item's shapes).
    void setPopupMenu(QMenu* menu) { mPopup = menu; }

    bool getEnable() const { return mEnable; }
    void setEnable(bool enable);
    int status() const { return mStatus; }

    void sendActionAPP();

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setStatus(int status);

    int mStatus = 0; // 0 normal, 1 pointer over the view, 2 pressed
    bool mEnable = true;
    bool mSecondClick = false; // the press in progress is a double click's second
    QImage mInImage;
    QImage mGrayImage;
    const char* mAction = nullptr;
    QMenu* mPopup = nullptr;
};

// A toolbar picture of the icon set by its name ("newLabel", "Square"), at the screen's scale; null when missing.
QImage toolbarImageNamed(const QString& name);
