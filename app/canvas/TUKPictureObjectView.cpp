// TUKPictureObjectView: the source picture, its preparation for the screen or a printer's dots, the drawing with
// the border, and the embedded grey pixels of the core object. The undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKPictureObjectView.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFileRead.h"
#include "app/base/TukUIAlert.h"
#include "core/files/FileManager.h"
#include "core/image/TukDecoImage.h"
#include "core/image/TukImageProcessor.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <string>

// Turns a picture's source into a grey image ready for one zoom and one output, and paints it.
// updataImageWithScale runs the chain: allocImageFromSource loads, a resize fits,
// allocColorProcess applies the colour settings, and the result lands in mImageData with its drawn
// size in mImageSize. mMode and mMadeAtScale record what the preparation was for; paint compares
// them and prepares again when either differs. Loading also leaves the file name and refusal in
// mutable fields that showImageError reads, so an alert must follow the load it reports.
TUKPictureObjectView::TUKPictureObjectView(PictureLabelObject* object)
    : TUKObjectView(object)
{
    // The first image is made at zoom 1, so imageData can be asked for before any painting. A
    // failure here raises the alert while the view is still being constructed.
    if (updataImageWithScale(1.0) != kTukUpdateOK)
        showImageError();
}

PictureLabelObject* TUKPictureObjectView::typedObject() const
{
    // Unchecked cast: it relies on the constructor having been given a PictureLabelObject.
    return static_cast<PictureLabelObject*>(object());
}

PictureProperty* TUKPictureObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}

TUKSTATUS TUKPictureObjectView::setPicturePixels(PictureLabelObject* object, const unsigned char* bytes,
    qsizetype length, unsigned int width, unsigned int height)
{
    // The core copies `length` bytes and later reads width x height of them: a short buffer is refused.
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    // The product is formed in 64 bits, because 70000 x 70000 = 4,900,000,000 would wrap in 32
    // bits and let a short buffer pass.
    if (object == nullptr || bytes == nullptr || width == 0 || height == 0 || length < 0
        || pixels > 0xFFFFFFFEull || static_cast<unsigned long long>(length) < pixels)
        return TUK_ERR_GENERAL;
    // The pixel count is passed on, not length: from 12 bytes given for a 3 x 3 picture the core
    // is offered 9.
    return object->setImageData(bytes, static_cast<unsigned int>(pixels), width, height, PICTURECOLOR_GRAY);
}

TUKSTATUS TUKPictureObjectView::setImage(PictureLabelObject* object, const QImage& image, int sourceType)
{
    // A null image counts as nothing to do and returns TUK_OK, so success does not prove that
    // pixels were stored.
    if (object == nullptr || image.isNull())
        return TUK_OK;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const auto width = static_cast<unsigned int>(grey.width());
    const auto height = static_cast<unsigned int>(grey.height());
    // Rows of a QImage are padded: pack them to exactly width bytes.
    QByteArray packed(static_cast<qsizetype>(width) * height, '\0');
    // Rows are stored in the order they come. Since allocImageFromSource flips embedded pixels
    // when it reads them, the caller has to hand over the bottom row first. A 5-pixel row takes 8
    // bytes in the QImage but 5 here.
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(packed.data() + static_cast<qsizetype>(y) * width, grey.constScanLine(y), width);
    PictureProperty* property = object->getProperty();
    if (property == nullptr)
        return TUK_ERR_GENERAL;
    const SOURCETYPE previous = property->getSourceType();
    property->setSourceType(static_cast<SOURCETYPE>(sourceType));
    const TUKSTATUS status = setPicturePixels(object, reinterpret_cast<const unsigned char*>(packed.constData()),
        packed.size(), width, height);
    // A refused store puts the old source type back, so the type does not change without its
    // pixels.
    if (status != TUK_OK)
        property->setSourceType(previous);
    return status;
}

QImage TUKPictureObjectView::pictureImage(PictureLabelObject* object)
{
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    if (object == nullptr || object->getImageData(&bytes, length, width, height) != TUK_OK || bytes == nullptr)
        return {};
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    // QImage takes int sizes, hence the upper limits. A buffer shorter than width x height is
    // refused here, because the row copy below would read past its end.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || length < pixels)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    // Copied row by row, as the core's rows are packed and those of a QImage are padded. The
    // result does not depend on the core's buffer afterwards.
    for (unsigned int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(static_cast<int>(y)), bytes + static_cast<std::size_t>(y) * width, width);
    return image;
}

// ---- preparing the image ----

QImage TUKPictureObjectView::allocImageFromSource(int sourceType) const
{
    PictureLabelObject* picture = object() != nullptr ? typedObject() : nullptr;
    // The notes of the previous load are cleared first, so an early return below cannot leave the
    // name of an older file for the alert.
    mSourceFile.clear();
    mSourceRefusal = TukFileRead::PictureRefusal::None;
    if (picture == nullptr)
        return {};
    // Embedded pixels are stored bottom row first, as the picture dialogs write them.
    if (sourceType != SOURCETYPE_FILEREF && sourceType != SOURCETYPE_CLIPART)
        return pictureImage(picture).mirrored(false, true);
    const char* stored = picture->getImagePath();
    // With no path stored, mSourceFile stays empty, and showImageError falls back to its general
    // message.
    if (stored == nullptr || stored[0] == '\0')
        return {};
    std::string path = stored;
    if (sourceType == SOURCETYPE_CLIPART) {
        // A clip-art name from a document is a plain file name of the clip-art folder, nothing else.
        std::string folder;
        if (!FileManager::getAppSettingDirectory(folder))
            return {};
        FileManager::stringByAppendingPathComponent(folder, "Clipart", true);
        if (TukDecoImage::getDecoFilePath(folder.c_str(), stored, path) != TUK_OK)
            return {};
    }
    // Set before reading, so the alert can name the file even when the read fails.
    mSourceFile = QString::fromStdString(path);
    return TukFileRead::readPicture(mSourceFile, &mSourceRefusal, &mSourceSize, &mSourceError);
}

QImage TUKPictureObjectView::allocFitResize(const QImage& image, int fitType, const QSizeF& fitSize, int rotate)
{
    // The box is that of the unturned picture, since paint turns the image later. An object
    // showing 40 x 100 at 90 degrees gets its picture fitted into 100 x 40.
    const QSizeF box = rotate == 0 || rotate == 180 ? fitSize : fitSize.transposed();
    switch (fitType) {
    case IMAGESCALE_FIT:
        return TukComFunc::resizeImageFit(image, box.width(), box.height(), true, true, Qt::SmoothTransformation);
    case IMAGESCALE_FREE:
        return TukComFunc::resizeImageBestFit(image, box.width(), box.height(), true, Qt::SmoothTransformation);
    // Actual size is not handled here; updataImageWithScale works it out from the source's pixels.
    default:
        return {};
    }
}

QByteArray TUKPictureObjectView::alloc8bitGrayBuffWithBitmapRep(const QImage& image)
{
    if (image.isNull())
        return {};
    // An image that is already 8-bit grey is used directly; others are converted at their own
    // size. The size must not change, because allocColorProcess reads the bytes as image.width() x
    // image.height().
    const QImage grey = image.format() == QImage::Format_Grayscale8
        ? image
        : TukComFunc::resizeImageFit(image, image.width(), image.height(), true, false, Qt::FastTransformation);
    if (grey.isNull())
        return {};
    const auto width = static_cast<qsizetype>(grey.width());
    QByteArray packed(width * grey.height(), '\xFF');
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(packed.data() + width * y, grey.constScanLine(y), static_cast<std::size_t>(width));
    return packed;
}

QImage TUKPictureObjectView::allocColorProcess(const QImage& image) const
{
    const PictureProperty* property = typedProperty();
    const QByteArray grey = alloc8bitGrayBuffWithBitmapRep(image);
    if (property == nullptr || grey.isEmpty())
        return {};
    QImage out(image.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    const int width = image.width();
    const int height = image.height();
    QByteArray packed(static_cast<qsizetype>(width) * height, '\0');
    tagTUKRect frame;
    frame.left = 0;
    frame.top = 0;
    frame.right = width;
    frame.bottom = height;
    // Brightness goes to the core with its sign turned, contrast as it is: a brightness of 20 is
    // passed as -20. A set "original" flag replaces the value with 0.
    const short brightness = property->getOriginalBrightness() != 0 ? short(0) : static_cast<short>(-property->getBrightness());
    const short contrast = property->getOriginalContrast() != 0 ? short(0) : property->getContrast();
    if (TukImageProcessor::adjustColor(reinterpret_cast<unsigned char*>(packed.data()), nullptr,
            reinterpret_cast<const unsigned char*>(grey.constData()), frame, PICTURECOLOR_GRAY, brightness, contrast,
            property->getDitherType())
        != TUK_OK)
        return {};
    // The core writes packed rows, so they are copied one at a time into the padded rows of the
    // QImage.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.scanLine(y), packed.constData() + static_cast<qsizetype>(width) * y,
            static_cast<std::size_t>(width));
    return out;
}

int TUKPictureObjectView::updataImageWithScale(double scale)
{
    // Without a target given, the one of the last preparation is handed to TukOutputMode, which
    // picks the target to use.
    return updataImageWithScale(scale, TukOutputMode::currentTarget(*this, mMode.target));
}

int TUKPictureObjectView::updataImageWithScale(double scale, TukDrawTarget target)
{
    // Mode and scale are noted before the source is read. After a failure paint therefore finds
    // them matching and does not read the file again at each repaint.
    mMode = TukOutputMode::of(*this, target);
    mMadeAtScale = scale;
    const PictureProperty* property = typedProperty();
    if (property == nullptr)
        return kTukUpdatePictureFailed;
    const QImage source = allocImageFromSource(property->getSourceType());
    if (source.isNull())
        return kTukUpdatePictureFailed;
    const QSizeF size = coreSize(scale);
    const double dpi = mMode.printerResolution;
    const bool paper = mMode.forPaper();
    QImage fitted;
    const int fit = property->getScale();
    if (fit == IMAGESCALE_FIT || fit == IMAGESCALE_FREE) {
        // A point is 1/72 inch. On a 300-dot printer k is about 4.17, so at scale 1 a box 144
        // points wide is filled with 600 dots, and the drawn size below comes back to 72 / 300 x
        // 600 = 144.
        const double k = paper ? dpi / 72.0 : 1.0;
        fitted = allocFitResize(source, fit, size * k, rotated());
    } else {
        // A source pixel is a dot of 300 per inch: 0.24 point on screen at zoom 1, one dot of a 300-dot printer.
        const double f = paper ? dpi / 300.0 : 0.24;
        // At scale 1 a source 600 pixels wide becomes 144 units on screen, 600 dots at 300 per
        // inch and 406 dots at 203.
        fitted = TukComFunc::resizeImageFit(source, scale * source.width() * f, scale * source.height() * f, true,
            true, Qt::SmoothTransformation);
    }
    if (fitted.isNull())
        return kTukUpdatePictureFailed;
    const QImage processed = allocColorProcess(fitted);
    if (processed.isNull())
        return kTukUpdateOK;
    // The same pixels keep the same image: a PDF stores an image drawn again on later pages only once.
    if (processed != mImageData)
        mImageData = processed;
    // On paper the image keeps the printer's dots and is drawn at the object's size.
    mImageSize = paper ? QSizeF(72.0 / dpi * processed.width() * scale, 72.0 / dpi * processed.height() * scale)
                       : QSizeF(processed.size());
    return kTukUpdateOK;
}

int TUKPictureObjectView::changePropertySetting(double scale)
{
    const int code = updataImageWithScale(scale);
    // The alert belongs to this path. When paint prepares the image itself, it does so without
    // telling the user.
    if (code != kTukUpdateOK)
        showImageError();
    return code;
}

void TUKPictureObjectView::showImageError() const
{
    const PictureProperty* property = typedProperty();
    // An object without a property is reported like a missing picture file.
    const int source = property != nullptr ? property->getSourceType() : SOURCETYPE_FILE;
    const TukBundle* bundle = &TukBundle::mainBundle();
    // Only a file reference whose path was found gets the detailed alert, built from the last
    // load's notes. One without a path gets the general file message, and clip art falls through
    // to the last branch.
    if (source == SOURCETYPE_FILEREF && !mSourceFile.isEmpty())
        TukUIAlert::showCriticalAlertFromKeyForPath(bundle, "MESS_CHECK",
            FileFailureText::pictureMessageKey(mSourceRefusal), mSourceFile,
            FileFailureText::forPicture(mSourceRefusal, mSourceSize, mSourceError));
    else if (source == SOURCETYPE_FILE || source == SOURCETYPE_FILEREF)
        TukUIAlert::showCriticalAlertFromKey(bundle, "MESS_CHECK", "MESS_ERR_NONEIMAGEFILE", 0);
    else
        TukUIAlert::showCriticalAlertFromKey(bundle, "MESS_CHECK", "MESS_ERR_NONEIMAGE", 0);
}

// ---- drawing ----

void TUKPictureObjectView::paint(QPainter& painter, TukDrawTarget target)
{
    const PictureProperty* property = typedProperty();
    if (property == nullptr)
        return;
    const double scale = zoomScale();
    const TukOutputMode mode = TukOutputMode::of(*this, target);
    // The result is not checked: when no new image can be made, the earlier one is drawn at its
    // earlier size.
    if (mode != mMode || scale != mMadeAtScale)
        updataImageWithScale(scale, target);

    painter.save();
    // A picture at actual size larger than its object shows what fits, on screen and on paper alike.
    painter.setClipRect(QRectF(QPointF(0, 0), frame().size()), Qt::IntersectClip);
    // The prepared pixels already suit the output, and smoothing would blend dithered black and
    // white dots into greys.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The picture sits in the top-left corner of the unturned frame and turns with the object.
    const QTransform content = contentTransform();
    const QRectF imageRect(QPointF(0, 0), mImageSize);
    if (!mImageData.isNull()) {
        // This inner save keeps the shift to the printer's dot grid away from the border, which
        // sets the transform again for itself.
        painter.save();
        if (mode.forPaper())
            painter.translate(tukDotGridShift(content, imageRect, mode.printerResolution / 72.0));
        painter.setTransform(content, true);
        painter.drawImage(imageRect, mImageData);
        painter.restore();
    }
    const int border = property->getPictureFrame();
    if (border != PICTUREFRAME_NONE) {
        // Thin is one point and thick two, growing with the zoom; other styles stay one unit wide.
        // At zoom 2 that gives 2, 4 and 1.
        const double width = border == PICTUREFRAME_THIN ? scale : border == PICTUREFRAME_THICK ? 2 * scale : 1.0;
        const QRectF box = property->getPictureSizeTruck() != 0 ? imageRect : QRectF(QPointF(0, 0), originalFrame().size());
        painter.setTransform(content, true);
        // With no image prepared yet, mImageSize is invalid, and a border that follows the image
        // is left out here.
        if (box.width() > 0 && box.height() > 0) {
            // Framed inside the box, as wide as asked, never wider than half the box.
            const double w = std::min({width, box.width() / 2, box.height() / 2});
            // Top and bottom run the full width and the sides fit between them, so no corner is
            // painted twice. In a 100 x 40 box with w = 2 the sides are 36 high. In a 100 x 3 box
            // a thick border is cut to 1.5 and the sides shrink to nothing.
            painter.fillRect(QRectF(box.left(), box.top(), box.width(), w), Qt::black);
            painter.fillRect(QRectF(box.left(), box.bottom() - w, box.width(), w), Qt::black);
            painter.fillRect(QRectF(box.left(), box.top() + w, w, box.height() - 2 * w), Qt::black);
            painter.fillRect(QRectF(box.right() - w, box.top() + w, w, box.height() - 2 * w), Qt::black);
        }
    }
    painter.restore();
}
