// The label's pictures: a grey image of a root group view drawn for output, and the 48 by 24 thumbnail that the
// document manager stores with recent labels.
#include "app/canvas/TUKLabelViewController.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukLabelDocument.h"
#include "core/database/DatabaseManager.h"
#include "core/label/Label.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QImage TUKLabelViewController::imageWithRootGroup(TUKRootGroupObjectView* root, const QSizeF& areaSize,
    double scale) const
{
    if (root == nullptr)
        return {};
    const double w = std::trunc(areaSize.width() * scale);
    const double h = std::trunc(areaSize.height() * scale);
    // A label is at most a few thousand points: anything beyond is not an image to make.
    if (!(w >= 1 && h >= 1 && w <= 32768 && h <= 32768))
        return {};
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    root->setPageAreaBounds(pageAreaBound(scale), false);
    root->setZoomScale(scale);
    root->setIsPrinting(true);
    root->setIsMakeThumnail(true);
    DatabaseManager* databases = TukAppServices::databaseManager();
    root->setPrintDataBase(databases != nullptr ? databases->getDatabase() : nullptr);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        root->drawContext(painter, TukDrawTarget::Thumbnail);
    }
    root->setIsPrinting(false);
    root->setIsMakeThumnail(false);
    return image;
}

QImage TUKLabelViewController::imageOfThumbnail()
{
    Label* label = TukLabelDocument::currentLabel();
    if (label == nullptr || mRootGroupView == nullptr)
        return {};
    TukLabelDocument* ui = TukLabelDocument::current();
    const QSizeF folded = ui->getLabelAreaSizeDidOrient(1.0f, TukLabelDocument::getLabelFold(label)).size();
    const QSizeF unfolded = ui->getLabelAreaSizeDidOrient(1.0f, 1201).size();
    const QRectF area = mRootGroupView->pageAreaBounds();
    const QImage picture = imageWithRootGroup(mRootGroupView.get(), folded, 1.0);
    // The canvas gets its own page area and zoom back whatever the drawing gave.
    mRootGroupView->setPageAreaBounds(area, false);
    mRootGroupView->setZoomScale(mZoomScale);
    if (picture.isNull() || unfolded.width() <= 0 || unfolded.height() <= 0)
        return {};

    QImage thumbnail(48, 24, QImage::Format_ARGB32);
    thumbnail.fill(QColor(255, 0, 255));
    const double t = std::min(44 / unfolded.width(), 20 / unfolded.height());
    const QPointF at((48 - t * unfolded.width()) / 2, (24 - t * unfolded.height()) / 2);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(QRectF(at, QSizeF(t * unfolded.width(), t * unfolded.height())), Qt::white);
    painter.drawImage(QRectF(at, QSizeF(t * folded.width(), t * folded.height())), picture);
    painter.end();
    return thumbnail;
}
