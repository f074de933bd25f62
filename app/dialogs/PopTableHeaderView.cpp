// A press more than 3 pixels inside a field-choice header opens its menu; nearer an edge the press goes to the
// header itself, so columns still resize.
#include "app/dialogs/PopTableHeaderView.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

namespace {

// Draws a table header as flat buttons and opens a pull-down menu when a field-choice column is
// pressed. Cells sit in a vector indexed by logical column; resetCell fills a slot and headerCell
// reads it for both painting and pressing. A press runs the cell's menu, lets the chosen action do
// its work, then copies the checked entry's text into the title. A column without a cell is left
// unpainted and its presses go to QHeaderView.
constexpr int kEdgeInset = 3;

// One runner shared by all headers, created on first use. While it is empty, a press falls back to
// the menu's own exec.
PopTableHeaderView::MenuRunner& menuRunner()
{
    static PopTableHeaderView::MenuRunner runner;
    return runner;
}

// A flat square button with a title, the look every header, row number and the corner share.
void drawFlatButton(QPainter* painter, const QWidget* widget, const QRect& rect, const QString& title,
    Qt::Alignment alignment, bool enabled, bool arrow)
{
    QStyleOptionHeader option;
    option.initFrom(widget);
    option.rect = rect;
    // Replaces the state initFrom copied from the widget, so hover or focus does not show and the
    // enabled look follows the caller's flag.
    option.state = QStyle::State_Raised | QStyle::State_Horizontal;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    option.textAlignment = alignment | Qt::AlignVCenter;
    option.position = QStyleOptionHeader::Middle;
    painter->save();
    painter->setClipRect(rect);
    widget->style()->drawControl(QStyle::CE_HeaderSection, &option, painter, widget);
    QRect textRect = rect.adjusted(6, 0, -6, 0);
    // The arrow takes its room from the text: in a section from x 0 to 99 it spans 83 to 92 and
    // the title ends at 79 instead of 93.
    if (arrow) {
        QStyleOption arrowOption;
        arrowOption.initFrom(widget);
        arrowOption.rect = QRect(rect.right() - 16, rect.center().y() - 4, 10, 8);
        widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOption, painter, widget);
        textRect.setRight(rect.right() - 20);
    }
    if (!title.isEmpty()) {
        painter->setPen(widget->palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        const QString shown = widget->fontMetrics().elidedText(title, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, static_cast<int>(alignment | Qt::AlignVCenter), shown);
    }
    painter->restore();
}

} // namespace

PopTableHeaderCell::PopTableHeaderCell()
    : mMenu(std::make_unique<QMenu>())
{
}

PopTableHeaderCell::~PopTableHeaderCell() = default;

QList<QAction*> PopTableHeaderCell::entries() const
{
    return mMenu->actions();
}

QAction* PopTableHeaderCell::selectedItem() const
{
    for (QAction* entry : mMenu->actions())
        if (entry->isChecked())
            return entry;
    return nullptr;
}

PopTableHeaderView::PopTableHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

PopTableHeaderView::~PopTableHeaderView() = default;

void PopTableHeaderView::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

PopTableHeaderCell* PopTableHeaderView::resetCell(int column)
{
    if (column < 0)
        return nullptr;
    // Slots skipped by the growth stay null: column 4 after two cells gives size 5, with 2 and 3
    // empty.
    if (static_cast<std::size_t>(column) >= mCells.size())
        mCells.resize(static_cast<std::size_t>(column) + 1);
    // Destroys the old cell together with its menu, so pointers to either must be fetched again.
    mCells[static_cast<std::size_t>(column)] = std::make_unique<PopTableHeaderCell>();
    viewport()->update();
    return mCells[static_cast<std::size_t>(column)].get();
}

PopTableHeaderCell* PopTableHeaderView::headerCell(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= mCells.size())
        return nullptr;
    return mCells[static_cast<std::size_t>(column)].get();
}

void PopTableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const PopTableHeaderCell* cell = headerCell(logicalIndex);
    if (cell == nullptr)
        return;
    // One pixel further left and wider, so neighbouring buttons share a border.
    const QRect frame = rect.adjusted(-1, 0, 0, 0);
    switch (cell->cellType()) {
    case PopTableHeaderCell::FieldChoice:
        drawFlatButton(painter, this, frame, cell->title(), Qt::AlignLeft, cell->isEnabled(), true);
        break;
    case PopTableHeaderCell::Blank:
        drawFlatButton(painter, this, frame, QString(), Qt::AlignLeft, cell->isEnabled(), false);
        break;
    case PopTableHeaderCell::PlainTitle:
        drawFlatButton(painter, this, frame, cell->title(), Qt::AlignLeft, cell->isEnabled(), false);
        break;
    default:
        break;
    }
}

void PopTableHeaderView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int column = logicalIndexAt(at);
    PopTableHeaderCell* cell = headerCell(column);
    if (column < 0 || cell == nullptr || event->button() != Qt::LeftButton) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    const QRect section(sectionViewportPosition(column), 0, sectionSize(column), height());
    // A section from x 100 to 199 opens its menu from 103 to 196; a press at 102 is left to the
    // header for resizing.
    if (!section.adjusted(kEdgeInset, 0, -kEdgeInset, 0).contains(at)) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    // Presses inside a title, a blank, a disabled cell or an empty menu end here without reaching
    // QHeaderView.
    if (cell->cellType() != PopTableHeaderCell::FieldChoice || !cell->isEnabled() || cell->entries().isEmpty())
        return;
    const QPoint below = viewport()->mapToGlobal(section.bottomLeft());
    QAction* chosen = nullptr;
    if (menuRunner())
        chosen = menuRunner()(cell->menu(), below);
    else
        chosen = cell->menu()->exec(below);
    if (chosen != nullptr && chosen->isEnabled() && menuRunner())
        chosen->trigger(); // the menu's own run has triggered it already
    // The choice may have replaced the cells; take the column's cell again.
    if (PopTableHeaderCell* now = headerCell(column)) {
        // The title follows the checked entry, not the chosen one, so the action's handler has to
        // move the check mark. This also runs after a dismissed menu, and an entry without text
        // leaves the title alone.
        if (QAction* selected = now->selectedItem(); selected != nullptr && !selected->text().isEmpty())
            now->setTitle(selected->text());
    }
    viewport()->update();
}

CustomCornerView::CustomCornerView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomCornerView"));
}

QSize CustomCornerView::sizeHint() const
{
    return {16, 32};
}

void CustomCornerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFlatButton(&painter, this, rect(), QString(), Qt::AlignLeft, true, false);
}
