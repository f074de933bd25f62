// Thumbnails come from the same builder as the canvas, fitted to 210 x 96, so a frame looks in the grid as it
// will on the label.
#include "app/editors/TukFrameMatrix.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "core/files/FileReason.h"
#include "core/files/FileManager.h"
#include "core/image/TukDecoImage.h"
#include "core/settings/AppSettingManager.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

TukFrameMatrix::TukFrameMatrix(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frameMatrix"));
    mGrid = new QGridLayout(this);
    mGrid->setSpacing(0);
    mGrid->setContentsMargins(0, 0, 0, 0);
    mGroup = new QButtonGroup(this);
    mGroup->setExclusive(true);
    connect(mGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (id >= 0 && id < mNames.size())
            emit cellChosen(id);
    });
}

void TukFrameMatrix::setFrames(const QString& folder, const QStringList& names)
{
    for (QToolButton* cell : std::as_const(mCells)) {
        mGroup->removeButton(cell);
        delete cell;
    }
    mCells.clear();
    mNames = names;
    const int count = static_cast<int>(names.size());
    const int total = std::max(1, (count + kColumns - 1) / kColumns) * kColumns;
    QStringList unread;
    for (int k = 0; k < total; ++k) {
        auto* cell = new QToolButton(this);
        const int row = k / kColumns;
        const int column = k % kColumns;
        cell->setObjectName(QStringLiteral("frameCell_%1_%2").arg(row).arg(column));
        cell->setCheckable(true);
        cell->setAutoRaise(true);
        cell->setFixedSize(kCellWidth, kCellHeight);
        cell->setIconSize(QSize(kImageWidth, kImageHeight));
        if (k < count) {
            // A listed file that is missing gets an empty cell that can still be chosen.
            const QString path = folder + QLatin1Char('/') + names.at(k);
            QPixmap pixmap(kImageWidth, kImageHeight);
            pixmap.fill(Qt::transparent);
            if (QFileInfo(path).isFile()) {
                QPainter p(&pixmap);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRect(0, 0, kImageWidth, kImageHeight), renderThumbnail(path));
            } else if (QFileInfo::exists(path)) {
                unread << FileFailureText::forUnreadFileAt(path,
                    FileFailureText::forReadAt(path, FileReason::kNotRegularFile));
            }
            cell->setIcon(QIcon(pixmap));
            cell->setToolTip(QFileInfo(names.at(k)).completeBaseName());
            mGroup->addButton(cell, k);
        } else {
            cell->setEnabled(false);
        }
        mGrid->addWidget(cell, row, column);
        mCells.append(cell);
    }
    clearSelection();
    adjustSize();
    // A pipe or a folder in a frame's place is an empty cell: named, so that it does not go unseen.
    if (!unread.isEmpty()) {
        unread << TukLocalizedString(TUK_KEY("MESS_WHY_PICTURESUNREAD"));
        TukUIAlert::showCriticalAlertFromKeyForFolder(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FRAMESUNREAD",
            folder, unread);
    }
}

int TukFrameMatrix::selectedIndex() const
{
    const int id = mGroup->checkedId();
    return id >= 0 && id < mNames.size() ? id : -1;
}

void TukFrameMatrix::selectIndex(int index)
{
    if (QAbstractButton* cell = mGroup->button(index))
        cell->setChecked(true);
}

void TukFrameMatrix::clearSelection()
{
    // An exclusive group never lets its last checked button go.
    mGroup->setExclusive(false);
    for (QAbstractButton* cell : mGroup->buttons())
        cell->setChecked(false);
    mGroup->setExclusive(true);
}

int TukFrameMatrix::rows() const
{
    return static_cast<int>(mCells.size()) / kColumns;
}

QToolButton* TukFrameMatrix::cellAt(int row, int column) const
{
    const int k = row * kColumns + column;
    return row >= 0 && column >= 0 && column < kColumns && k < mCells.size() ? mCells.at(k) : nullptr;
}

QImage TukFrameMatrix::renderThumbnail(const QString& path)
{
    QImage thumbnail(kThumbWidth, kThumbHeight, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    const std::string file = path.toStdString();
    const char* const name = file.c_str();
    TukDecoImage builder;
    builder.setDecoFile(name);
    tagTUKRect out;
    out.left = 0;
    out.top = 0;
    out.right = kThumbWidth;
    out.bottom = kThumbHeight;
    builder.setOutRect(out);
    std::vector<std::shared_ptr<tagTUKGrayImageData>> parts;
    builder.getDecoAdjustedImage(parts, 1);
    QPainter p(&thumbnail);
    for (const std::shared_ptr<tagTUKGrayImageData>& part : parts) {
        if (part == nullptr || part->pixels == nullptr || part->width == 0 || part->height == 0
            || part->width > kThumbWidth || part->height > kThumbHeight)
            continue;
        QImage image(static_cast<int>(part->width), static_cast<int>(part->height), QImage::Format_Grayscale8);
        for (std::uint32_t y = 0; y < part->height; ++y)
            std::memcpy(image.scanLine(static_cast<int>(y)), part->pixels.get() + std::size_t{y} * part->width,
                part->width);
        p.drawImage(QPoint(part->x, part->y), image);
    }
    return thumbnail;
}

QString tukDecorationFolder()
{
    std::string folder;
    if (!FileManager::getAppSettingDirectory(folder))
        return {};
    FileManager::stringByAppendingPathComponent(folder, "Decoration", true);
    return QString::fromStdString(folder);
}

QStringList tukDecorationFileNames()
{
    QStringList names;
    AppSettingManager* settings = TukAppServices::settingManager();
    std::vector<char*>* list = settings != nullptr ? settings->getDecorationFileList() : nullptr;
    if (list == nullptr)
        return names;
    for (const char* name : *list)
        if (name != nullptr)
            names.append(QString::fromUtf8(name));
    return names;
}
