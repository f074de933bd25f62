// The cells of the import table: recordCell draws a record's value centred in its tall row, TitleRecordCell
// draws the row number (or "Title") as a flat button whose borders overlap its neighbours'.
#pragma once

#include <QStyledItemDelegate>

class recordCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text's rectangle: vertically centred, 2 pixels in from the left.
    static QRect titleRectForBounds(const QRect& bounds, int textHeight);
};

class TitleRecordCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
