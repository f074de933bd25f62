// TUKPictureObjectView: binding to its typed core object; the undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKPictureObjectView.h"

#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"

#include <cstring>

TUKPictureObjectView::TUKPictureObjectView(PictureLabelObject* object)
    : TUKObjectView(object)
{
}

PictureLabelObject* TUKPictureObjectView::typedObject() const
{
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
    if (object == nullptr || bytes == nullptr || width == 0 || height == 0 || length < 0
        || pixels > 0xFFFFFFFEull || static_cast<unsigned long long>(length) < pixels)
        return TUK_ERR_GENERAL;
    return object->setImageData(bytes, static_cast<unsigned int>(pixels), width, height, PICTURECOLOR_GRAY);
}

TUKSTATUS TUKPictureObjectView::setImage(PictureLabelObject* object, const QImage& image, int sourceType)
{
    if (object == nullptr || image.isNull())
        return TUK_OK;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const auto width = static_cast<unsigned int>(grey.width());
    const auto height = static_cast<unsigned int>(grey.height());
    // Rows of a QImage are padded: pack them to exactly width bytes.
    QByteArray packed(static_cast<qsizetype>(width) * height, '\0');
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(packed.data() + static_cast<qsizetype>(y) * width, grey.constScanLine(y), width);
    PictureProperty* property = object->getProperty();
    if (property == nullptr)
        return TUK_ERR_GENERAL;
    const SOURCETYPE previous = property->getSourceType();
    property->setSourceType(static_cast<SOURCETYPE>(sourceType));
    const TUKSTATUS status = setPicturePixels(object, reinterpret_cast<const unsigned char*>(packed.constData()),
        packed.size(), width, height);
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
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || length < pixels)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    for (unsigned int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(static_cast<int>(y)), bytes + static_cast<std::size_t>(y) * width, width);
    return image;
}
