// The thumbnail button list of the navigation pane: a column of pictures with captions, lit while the mouse is
// over one and darkened while it is pressed, a bookmark menu on recent labels, and one action with the row.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QMenu;
class QScrollArea;

// One button, made from its dictionary ("title", "type", "thumnail", "thumnailData", "bookmark", "toolTip").
struct ViewButtonCell {
    QString name;
    unsigned cellState = 0; // 0 normal, 1 pressed, 2 under the mouse
    QVariantMap mDict;
    QImage image;

    static ViewButtonCell cellWithDictionary(const QVariantMap& dictionary);
};

class ViewButtonMatrix : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpacing = 4;

    explicit ViewButtonMatrix(QWidget* parent = nullptr);

    void addCell(const ViewButtonCell& cell);
    void removeAll();
    int count() const { return static_cast<int>(mCells.size()); }
    const ViewButtonCell& cellAt(int row) const { return mCells.at(row); }
    void setCellSize(QSize size);
    QSize cellSize() const { return mCellSize; }
    // Fits the widget to its cells.
    void sizeToCells();
    QRect cellFrame(int row) const;
    // Where a cell's picture and its caption are drawn.
    QRect pictureRect(int row) const;
    QRect captionRect(int row) const;
    // The row whose frame holds the point; -1 for none.
    int indexAtPoint(QPoint point) const;
    // The bookmark menu of the cell at the point (the caller owns it); null where none is offered.
    QMenu* menuForPoint(QPoint point);
    // Sent with the clicked row; a double click sends it once.
    void setAction(std::function<void(int)> action) { mAction = std::move(action); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setState(int row, unsigned state);
    void postRecent(const char* mode);

    QList<ViewButtonCell> mCells;
    int pushedCell = -1;
    int overedCell = -1;
    bool mSecondClick = false;
    bool mReleased = true;
    QPoint mRightClickPoint;
    QSize mCellSize{100, 45};
    std::function<void(int)> mAction;
};

// The owner the pane talks to: builds the column and places it in a scroll area.
class ViewButtonPallete : public QObject {
    Q_OBJECT

public:
    ViewButtonPallete();
    ~ViewButtonPallete() override;

    ViewButtonMatrix* matrix() const { return mMatrix; }
    void removeAll();
    void addButtonWithDictionary(const QVariantMap& dictionary);
    // The column becomes the scroll area's widget; the one it replaces goes once its events are done.
    void addToView(QScrollArea* scroll);
    void setOrigin(QPoint origin);
    void setCellSize(QSize size);
    void setAction(std::function<void(int)> action);

private:
    QPointer<ViewButtonMatrix> mMatrix;
};
