// A press inside a header (more than 2 pixels from both edges) is held back until the pointer moves or the
// button is released; near an edge it goes straight on, so the column resizes and never drags.
#include "app/panes/DragTableHeaderView.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Decides by the next mouse action whether a press inside a column header becomes a drag of that
// column's field code or an ordinary header click. The press handler keeps a clone of the event,
// the move handler discards it when it starts a drag, and the release handler replays it into
// QHeaderView if no drag began. mIsMouseDown, mColumnNum and mHeldPress describe this one pending
// press and have to be reset together.
constexpr int kEdge = 2;

DragTableHeaderView::DragStarter& dragStarter()
{
    // Shared by the headers of the whole program; while it is empty, mouseMoveEvent runs a system
    // drag.
    static DragTableHeaderView::DragStarter starter;
    return starter;
}

} // namespace

DragTableHeaderView::DragTableHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

DragTableHeaderView::~DragTableHeaderView() = default;

// Columns 0 to 12 give 61600 to 61612, and column 13 gives 61601 + 13 = 61614, which steps over
// the gap. The 0 for other columns makes mouseMoveEvent start no drag.
char16_t DragTableHeaderView::getFieldIDWithColunm(int column)
{
    // 61613 is never a field's code.
    if (column >= 0 && column <= 12)
        return static_cast<char16_t>(61600 + column);
    if (column >= 13 && column <= 21)
        return static_cast<char16_t>(61601 + column);
    return 0;
}

QPixmap DragTableHeaderView::fieldImage(int field)
{
    const QString text = QString::asprintf("FLD%02d", field);
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
    QPixmap image(size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel outline exactly on whole pixels, so it stays sharp
    // and inside the image.
    path.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 5, 5);
    painter.fillPath(path, QColor(255, 235, 235, 230));
    painter.setPen(QColor(200, 0, 0));
    painter.drawPath(path);
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return image;
}

void DragTableHeaderView::setDragStarter(DragStarter starter)
{
    dragStarter() = std::move(starter);
}

void DragTableHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    int column = logicalIndexAt(x);
    if (column < 0)
        column = 0;
    const int left = sectionViewportPosition(column);
    const int right = left + sectionSize(column);
    mColumnNum = 0;
    mIsMouseDown = false;
    mHeldPress.reset();
    if (event->button() == Qt::LeftButton && x > left + kEdge && x < right - kEdge) {
        mIsMouseDown = true;
        mColumnNum = column;
        // Qt's event does not outlive this handler, so the later replay needs its own copy.
        mHeldPress.reset(event->clone());
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void DragTableHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    if (mIsMouseDown) {
        const QPoint at = event->position().toPoint();
        const int left = sectionViewportPosition(mColumnNum);
        const int right = left + sectionSize(mColumnNum);
        const char16_t code = getFieldIDWithColunm(mColumnNum);
        // For a column from 50 to 150 the drag starts at x 53 to 149. Elsewhere the press stays
        // pending.
        if (at.x() > left + kEdge && at.x() < right && code != 0) {
            auto data = std::make_unique<QMimeData>();
            data->setText(QString(QChar(code)));
            const QPixmap image = fieldImage(mColumnNum + 1);
            const QPoint hotSpot(image.width() / 2, image.height() / 2);
            // The release ends the drag, not a header click.
            mIsMouseDown = false;
            mColumnNum = 0;
            mHeldPress.reset();
            if (dragStarter()) {
                dragStarter()(this, std::move(data), image, hotSpot);
            } else {
                auto* drag = new QDrag(this);
                // QDrag takes ownership of the data, hence release().
                drag->setMimeData(data.release());
                drag->setPixmap(image);
                drag->setHotSpot(hotSpot);
                drag->exec(Qt::CopyAction);
            }
            return;
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void DragTableHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (mIsMouseDown && mHeldPress != nullptr) {
        const std::unique_ptr<QMouseEvent> press = std::move(mHeldPress);
        // The base class now sees press and release back to back and treats them as a click.
        QHeaderView::mousePressEvent(press.get());
    }
    mIsMouseDown = false;
    mColumnNum = 0;
    mHeldPress.reset();
    QHeaderView::mouseReleaseEvent(event);
}
