// A disabled row (the title record of an append) keeps the background its model gives it.
#include "app/dialogs/ImportRecordCells.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionHeader>

// Paints the cells of a record table in two styles: plain values and raised header-like buttons.
// The value delegate chooses background and ink from selection, window activity and the model,
// then cuts the text to one line and centres it with titleRectForBounds. The button delegate has
// the widget's style draw a header section and puts the text on top. Neither keeps state between
// calls, so everything comes from the option and the index.
void recordCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    const QPalette& palette = option.palette;
    const bool highlighted = (option.state & QStyle::State_Selected) != 0;
    const bool active = (option.state & QStyle::State_Active) != 0;
    QColor background = palette.color(QPalette::Base);
    if (highlighted)
        background = palette.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    else if (const QVariant model = index.data(Qt::BackgroundRole); model.canConvert<QColor>())
        background = model.value<QColor>();
    painter->fillRect(option.rect, background);

    const bool enabled = (index.flags() & Qt::ItemIsEnabled) != 0;
    // A disabled row gets the disabled ink, but a selected one takes the highlight ink whatever
    // its flags say.
    QColor ink = palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    if (highlighted)
        ink = palette.color(active ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    const QFontMetrics metrics = widget != nullptr ? widget->fontMetrics() : option.fontMetrics;
    const QRect text = titleRectForBounds(option.rect, metrics.height());
    QString value = index.data(Qt::DisplayRole).toString();
    // A value with line breaks shows its first line; the table is a preview.
    for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i] == u'\r' || value[i] == u'\n') {
            // The first break ends the text and an ellipsis marks the cut: "ab", a line break and
            // "cd" show as "ab…".
            value = value.left(i) + QChar(0x2026);
            break;
        }
    painter->save();
    painter->setPen(ink);
    // Eliding uses the width left after the inset, so the shortened text fits the rectangle it is
    // drawn in.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(value, Qt::ElideRight, text.width()));
    painter->restore();
}

QRect recordCell::titleRectForBounds(const QRect& bounds, int textHeight)
{
    QRect rect = bounds;
    const int spare = rect.height() - textHeight;
    // For a cell 40 high at top 100 and text 16 high, spare is 24, so the rectangle becomes 16
    // high at top 112. When the text is as tall as the cell or taller, the bounds come back
    // unchanged, without the left inset.
    if (spare > 0) {
        rect.setHeight(rect.height() - spare);
        rect.moveTop(rect.top() + spare / 2);
        rect.setLeft(rect.left() + 2);
    }
    return rect;
}

void TitleRecordCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    QStyleOptionHeader button;
    // Grown by a pixel on every side, so the numbers above and below share their borders.
    button.rect = option.rect.adjusted(-1, -1, 1, 1);
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.orientation = Qt::Vertical;
    button.position = QStyleOptionHeader::Middle;
    painter->save();
    // The clip is the grown rectangle, not the cell, or the shared borders would be cut off; save
    // and restore keep it from affecting the next cell.
    painter->setClipRect(button.rect);
    style->drawControl(QStyle::CE_HeaderSection, &button, painter, widget);
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}
