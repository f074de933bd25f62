// The 65 template icons, the icon cells that draw them in the template lists, and the recent-format entry that
// saving or applying a template puts at the top.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QStringList>
#include <QStyledItemDelegate>

namespace TemplateLabelIcons {

// "temp002" to "temp066", in order.
QStringList iconNames();
// The icon of that name with its magenta ground transparent; a null image for a name that is not one of the
// icons (the name comes from a template file).
QImage iconImage(const QString& name);
// Puts the template first in the recent formats: an entry of the same name is replaced, else one is added.
void putRecentFormat(const QString& templateName, const QString& templatePath, const QString& iconFile);

} // namespace TemplateLabelIcons

// One row of icon cells; exactly one is selected.
class TemplateLabelMatrix : public QListWidget {
    Q_OBJECT

public:
    explicit TemplateLabelMatrix(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// An icon cell of the save dialog: its ground shows the selection.
class SaveIconedCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The icon column of the apply and delete lists: the icon at 48 by 24.
class IconedCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class DelIconedCell : public IconedCell {
    Q_OBJECT

public:
    using IconedCell::IconedCell;
};
