// TUKPictureObjectView: the view of a picture object; its drawing comes with the picture view.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "core/base/TukStatus.h"

#include <QImage>

class PictureLabelObject;
class PictureProperty;

class TUKPictureObjectView : public TUKObjectView {
public:
    explicit TUKPictureObjectView(PictureLabelObject* object);

    PictureLabelObject* typedObject() const;
    PictureProperty* typedProperty() const;

    // Source type and its content: a path for file references and clip art, the picture itself otherwise.
    void setUndoSourceType(int sourceType, const QImage& image, const QString& path);
    // Stores grey pixels (rows of exactly width bytes) in the object; refused when the buffer is short.
    static TUKSTATUS setPicturePixels(PictureLabelObject* object, const unsigned char* bytes, qsizetype length,
        unsigned int width, unsigned int height);
    // Stores an image as 8-bit grey pixels with its source type; nothing for a null image.
    static TUKSTATUS setImage(PictureLabelObject* object, const QImage& image, int sourceType);
    // The object's embedded picture as a grey image; null when there is none or its buffer is short.
    static QImage pictureImage(PictureLabelObject* object);

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoScale(int value);
    void setUndoPictureFrame(int value);
    void setUndoPictureSizeTruck(unsigned char value);
    void setUndoOriginalBrightness(unsigned char value);
    void setUndoBrightness(short value);
    void setUndoOriginalContrast(unsigned char value);
    void setUndoContrast(short value);
    void setUndoDitherType(int value);
};
