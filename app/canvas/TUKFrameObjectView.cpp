// TUKFrameObjectView: building the frame parts through the core's frame builder at the output's resolution and
// drawing them in the unturned frame. The undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKFrameObjectView.h"

#include "core/files/FileManager.h"
#include "core/image/TukDecoImage.h"
#include "core/label/FrameLabelObject.h"

#include <QPainter>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

TUKFrameObjectView::TUKFrameObjectView(FrameLabelObject* object)
    : TUKObjectView(object)
{
    updataImageWithScale(1.0);
}

FrameLabelObject* TUKFrameObjectView::typedObject() const
{
    return static_cast<FrameLabelObject*>(object());
}

DecoProperty* TUKFrameObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}

int TUKFrameObjectView::updataImageWithScale(double scale)
{
    return updataImageWithScale(scale, TukOutputMode::currentTarget(*this, mMode.target));
}

int TUKFrameObjectView::updataImageWithScale(double scale, TukDrawTarget target)
{
    mImageArray.clear();
    mImageFrameArray.clear();
    mDisplayParts.clear();
    mDisplayFactor = -1;
    mOutputRect = QRect();
    mMode = TukOutputMode::of(*this, target);
    mMadeAtScale = scale;
    const DecoProperty* property = typedProperty();
    if (property == nullptr)
        return kTukUpdateFrameFailed;
    const char* name = property->getDecoFrameFile();
    if (name == nullptr || name[0] == '\0')
        return kTukUpdateOK;
    // The frame file is a plain file name of the frame folder; anything else names no file of ours.
    std::string folder;
    std::string path;
    if (!FileManager::getAppSettingDirectory(folder))
        return kTukUpdateFrameFailed;
    FileManager::stringByAppendingPathComponent(folder, "Decoration", true);
    if (TukDecoImage::getDecoFilePath(folder.c_str(), name, path) != TUK_OK)
        return kTukUpdateFrameFailed;

    const bool paper = mMode.forPaper();
    const double dpi = paper ? mMode.printerResolution : 300.0;
    // The parts are laid out in the unturned frame, at scale 1, in the output's dots.
    QSizeF size = coreSize(1.0);
    if (rotated() == 90 || rotated() == 270)
        size.transpose();
    const int width = static_cast<int>(size.width() * dpi / 72.0);
    const int height = static_cast<int>(size.height() * dpi / 72.0);
    mOutputRect = QRect(0, 0, width, height);

    TukDecoImage builder;
    const char* const file = path.c_str();
    builder.setDecoFile(file);
    if (paper)
        builder.adjustPrintImage(static_cast<unsigned int>(dpi));
    tagTUKRect out;
    out.left = 0;
    out.top = 0;
    out.right = width;
    out.bottom = height;
    builder.setOutRect(out);
    std::vector<std::shared_ptr<tagTUKGrayImageData>> parts;
    builder.getDecoAdjustedImage(parts, 1);

    const double q = 72.0 / dpi * scale;
    for (const std::shared_ptr<tagTUKGrayImageData>& part : parts) {
        if (part == nullptr || part->pixels == nullptr || part->width == 0 || part->height == 0
            || part->width > 0x7FFFFFFFu || part->height > 0x7FFFFFFFu)
            return kTukUpdateFrameFailed;
        QImage image(static_cast<int>(part->width), static_cast<int>(part->height), QImage::Format_Grayscale8);
        if (image.isNull())
            return kTukUpdateFrameFailed;
        for (std::uint32_t y = 0; y < part->height; ++y)
            std::memcpy(image.scanLine(static_cast<int>(y)), part->pixels.get() + std::size_t{y} * part->width,
                part->width);
        mImageArray.append(image);
        mImageFrameArray.append(QRectF(q * part->x, q * part->y, q * part->width, q * part->height));
    }
    return kTukUpdateOK;
}

int TUKFrameObjectView::changePropertySetting(double scale)
{
    updataImageWithScale(scale);
    return kTukUpdateOK;
}

void TUKFrameObjectView::paint(QPainter& painter, TukDrawTarget target)
{
    const double scale = zoomScale();
    const TukOutputMode mode = TukOutputMode::of(*this, target);
    if (mode != mMode || scale != mMadeAtScale)
        updataImageWithScale(scale, target);
    // Paper gets the parts dot for dot. The screen shows 300-dpi parts smaller: they are averaged down to the
    // device's pixels first, since dropping pixels would lose a frame's thin lines.
    const double devicePixels = std::sqrt(std::abs(painter.worldTransform().determinant()));
    if (!mode.forPaper() && devicePixels != mDisplayFactor) {
        mDisplayParts.clear();
        for (qsizetype i = 0; i < mImageArray.size() && i < mImageFrameArray.size(); ++i) {
            const QSize pixels = (mImageFrameArray.at(i).size() * devicePixels).toSize().expandedTo(QSize(1, 1));
            mDisplayParts.append(mImageArray.at(i).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        mDisplayFactor = devicePixels;
    }
    const QList<QImage>& images = mode.forPaper() ? mImageArray : mDisplayParts;
    const QTransform content = contentTransform();
    for (qsizetype i = 0; i < images.size() && i < mImageFrameArray.size(); ++i) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !mode.forPaper());
        // Each part at its place in the unturned frame; on paper its corner on the printer's dot grid.
        const QRectF rect = mImageFrameArray.at(i);
        if (mode.forPaper())
            painter.translate(tukDotGridShift(content, rect, mode.printerResolution / 72.0));
        painter.setTransform(content, true);
        painter.drawImage(rect, images.at(i));
        painter.restore();
    }
}
