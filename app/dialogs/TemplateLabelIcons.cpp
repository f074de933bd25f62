// An icon name read from a template file is used only when it is one of the 65 names, so it never reaches a
// path of its own making.
#include "app/dialogs/TemplateLabelIcons.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "core/settings/AppSettingManager.h"

#include <QDateTime>
#include <QPainter>
#include <QScrollBar>

namespace {

// Supplies the template icons, keeps the list of recently used formats and draws the icon cells.
// iconNames() is the one source of valid names: the images are looked up through it, and a name
// outside it gives a null image. putRecentFormat() updates the shared list in the settings manager
// in place. The matrix is a single scrolling row whose delegate paints the image stored in each
// item.
constexpr int kFirstIcon = 2;
// Both ends are included: 66 - 2 + 1 = 65 names, from temp002 to temp066.
constexpr int kLastIcon = 66;

} // namespace

QStringList TemplateLabelIcons::iconNames()
{
    QStringList names;
    for (int n = kFirstIcon; n <= kLastIcon; ++n)
        names << QString::asprintf("temp%03d", n);
    return names;
}

QImage TemplateLabelIcons::iconImage(const QString& name)
{
    // The name becomes part of a resource path below, so it is compared with the full list first.
    if (!iconNames().contains(name))
        return QImage();
    const QImage image(TukBundle::mainBundle().resourcePath(QStringLiteral("icons/templates/") + name + ".png"));
    // A file that does not load gives a null image, which is returned without masking; the
    // delegates then paint only the background.
    return image.isNull() ? image : TukComFunc::getMaskingImagePink(image);
}

// Puts a format in the recent list, replacing the entry of the same name if there is one, so that
// saving a template again does not list it twice.
void TemplateLabelIcons::putRecentFormat(const QString& templateName, const QString& templatePath,
    const QString& iconFile)
{
    AppSettingManager* settings = TukAppServices::settingManager();
    std::vector<RecentFormat>* list = settings != nullptr ? settings->getRecentFormatRef() : nullptr;
    if (list == nullptr)
        return;
    QByteArray thumbnail = iconFile.toUtf8();
    QByteArray name = templateName.toUtf8();
    QByteArray path = templatePath.toUtf8();
    QByteArray database = TukLocalizedString("DefaultGeneral").toUtf8();
    const long long now = QDateTime::currentSecsSinceEpoch();
    RecentFormat entry;
    char* text = thumbnail.data();
    entry.setThumbnaiFileName(text);
    text = name.data();
    entry.setFormatName(text);
    text = path.data();
    entry.setFormatFileName(text);
    text = database.data();
    entry.setConnectDBName(text);
    entry.setRecentTimestamp(now);
    // The size stands for "not found". In a list of 4 without a match, position stays 4, which is
    // also the index of the entry once it is appended.
    std::size_t position = list->size();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const char* listed = (*list)[i].getFormatName();
        // Compares the UTF-8 bytes, so upper and lower case differ; entries without a name are
        // passed over.
        if (listed != nullptr && name == listed) {
            position = i;
            break;
        }
    }
    if (position < list->size())
        (*list)[position] = entry;
    else
        list->push_back(entry);
    // Has to come before the sort, which may move the entry away from position.
    RecentFormat::updateTimeStamp(*list, static_cast<short>(position), now);
    RecentFormat::sortRecentFormat(*list);
}

TemplateLabelMatrix::TemplateLabelMatrix(QWidget* parent)
    : QListWidget(parent)
{
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setViewMode(QListView::ListMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    // A view does not own its delegate; the matrix is made its parent so that both are deleted
    // together.
    setItemDelegate(new SaveIconedCell(this));
}

QSize TemplateLabelMatrix::sizeHint() const
{
    // Room for 8 cells of 52, 416 in width; the height is the cell's 36 and 4 to spare, plus the
    // scroll bar that is always shown.
    return {8 * 52, 40 + horizontalScrollBar()->sizeHint().height()};
}

void SaveIconedCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull()) {
        // Centred: a cell of 52 by 36 leaves a margin of 2 on each side of the 48 by 32 image,
        // where the highlight shows.
        const QRect target(option.rect.left() + (option.rect.width() - 48) / 2,
            option.rect.top() + (option.rect.height() - 32) / 2, 48, 32);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    }
}

QSize SaveIconedCell::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The same for each item, as setUniformItemSizes() in the matrix requires.
    return {52, 36};
}

void IconedCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Set 2 from the left edge and centred only in height: a row 30 high puts the image 3 below
    // its top.
    painter->drawImage(QRect(option.rect.left() + 2, option.rect.top() + (option.rect.height() - 24) / 2, 48, 24),
        image);
}
