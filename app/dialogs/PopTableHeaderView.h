// The import table's header: one header cell per column (a plain title, a field-choice pull-down or a blank),
// drawn as flat square buttons, and the flat corner button above the vertical scroll bar.
#pragma once

#include <QHeaderView>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

// One column's header. Kind 0 shows its title, kind 1 opens its menu of entries, kind 2 shows nothing.
class PopTableHeaderCell {
public:
    enum Kind { PlainTitle = 0, FieldChoice = 1, Blank = 2 };

    PopTableHeaderCell();
    ~PopTableHeaderCell();
    PopTableHeaderCell(const PopTableHeaderCell&) = delete;
    PopTableHeaderCell& operator=(const PopTableHeaderCell&) = delete;

    int cellType() const { return mCellType; }
    void setCellType(int type) { mCellType = type; }
    QString title() const { return mTitle; }
    void setTitle(const QString& title) { mTitle = title; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }

    // The entries, in order; a kind 1 cell opens them as its pull-down.
    QMenu* menu() const { return mMenu.get(); }
    QList<QAction*> entries() const;
    // The entry with the check mark; null when none has it.
    QAction* selectedItem() const;

private:
    int mCellType = PlainTitle;
    QString mTitle;
    bool mEnabled = true;
    std::unique_ptr<QMenu> mMenu;
};

class PopTableHeaderView : public QHeaderView {
    Q_OBJECT

public:
    explicit PopTableHeaderView(QWidget* parent = nullptr);
    ~PopTableHeaderView() override;

    // A fresh cell for the column, replacing the one it had; the view owns it.
    PopTableHeaderCell* resetCell(int column);
    PopTableHeaderCell* headerCell(int column) const;

    // Opens a header's menu at a point and answers the entry chosen (null for none); by default the menu's own
    // modal run. Tests choose instead.
    using MenuRunner = std::function<QAction*(QMenu* menu, const QPoint& globalPos)>;
    static void setMenuRunner(MenuRunner runner);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<std::unique_ptr<PopTableHeaderCell>> mCells;
};

// The flat button that fills the corner between the header and the vertical scroll bar.
class CustomCornerView : public QWidget {
    Q_OBJECT

public:
    explicit CustomCornerView(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
