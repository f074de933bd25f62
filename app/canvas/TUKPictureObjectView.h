// TUKPictureObjectView: the view of a picture object. For each zoom and each print it prepares one 8-bit grey
// image of the pixel size it is shown or printed at (source loaded, fitted, brightness, contrast and dithering
// applied by the core), and draws it turned with the object, with an optional border.
#pragma once

#include "app/base/TukFileRead.h"
#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TukOutputMode.h"
#include "core/base/TukStatus.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

class PictureLabelObject;
class PictureProperty;

class TUKPictureObjectView : public TUKObjectView {
public:
    explicit TUKPictureObjectView(PictureLabelObject* object);

    // Context menu: the kind's own first item, then the common ones.
    void addObjectMenuItem() override;
    void disableObjectMenuItem(bool severalSelected, bool isDiffObject) override;
    // Runs the picture dialog on this object; a picture that cannot be made after it raises the alert.
    void menuChangeDialog() override;

    PictureLabelObject* typedObject() const;
    PictureProperty* typedProperty() const;

    // Source type and its content: a path for file references and clip art, the picture itself otherwise.
    void setUndoSourceType(int sourceType, const QImage& image, const QString& path);
    // Stores grey pixels (rows of exactly width bytes) in the object; refused when the buffer is short.
    static TUKSTATUS setPicturePixels(PictureLabelObject* object, const unsigned char* bytes, qsizetype length,
        unsigned int width, unsigned int height);
    // Stores an image as 8-bit grey pixels with its source type; nothing for a null image.
    static TUKSTATUS setImage(PictureLabelObject* object, const QImage& image, int sourceType);
    // The object's embedded picture as a grey image in stored row order (bottom row first); null when there is
    // none or its buffer is short.
    static QImage pictureImage(PictureLabelObject* object);

    // Refresh: prepares the image for the scale; 0, or 1000 when no image can be made (the previous one stays).
    int updataImageWithScale(double scale) override;
    // The same for an output: on paper the image gets the printer's dots.
    int updataImageWithScale(double scale, TukDrawTarget target);
    // After a property change; a failure also shows the image alert.
    int changePropertySetting(double scale) override;
    // The alert for a picture that cannot be made: its file (named) is missing, not a picture or too large, or it
    // has no picture.
    void showImageError() const;

    // The picture of a source type before fitting: the file, the clip art, or the embedded pixels.
    QImage allocImageFromSource(int sourceType) const;
    // Fitted into the box (w, h), exchanged for a quarter turn: stretched (1) or proportionally (2).
    static QImage allocFitResize(const QImage& image, int fitType, const QSizeF& fitSize, int rotate);
    // Brightness, contrast and dithering of the core over an image; null when it cannot be processed.
    QImage allocColorProcess(const QImage& image) const;
    // Packed grey pixels (rows of exactly width bytes) of any image; empty for a null image.
    static QByteArray alloc8bitGrayBuffWithBitmapRep(const QImage& image);

    // Draws the prepared image (prepared first when it was made for another output or zoom) and the border.
    void paint(QPainter& painter, TukDrawTarget target) override;
    bool clipsOwnDrawing() const override { return true; }

    // The prepared image and the size it is drawn at, in the view's units.
    const QImage& imageData() const { return mImageData; }
    QSizeF imageSize() const { return mImageSize; }

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoScale(int value);
    void setUndoPictureFrame(int value);
    void setUndoPictureSizeTruck(unsigned char value);
    void setUndoOriginalBrightness(unsigned char value);
    void setUndoBrightness(short value);
    void setUndoOriginalContrast(unsigned char value);
    void setUndoContrast(short value);
    void setUndoDitherType(int value);

private:
    QImage mImageData;
    QSizeF mImageSize;
    TukOutputMode mMode;
    double mMadeAtScale = -1;
    // What the last read of a picture file found, for the alert that names the file.
    mutable QString mSourceFile;
    mutable TukFileRead::PictureRefusal mSourceRefusal = TukFileRead::PictureRefusal::None;
    mutable QSize mSourceSize;
    mutable int mSourceError = 0; // the system's reason for a file that could not be read
};
