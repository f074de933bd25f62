// TUKFrameObjectView: the view of a decorative frame. The core's frame builder fits the parts of a frame file of
// the "Decoration" folder to the object's unturned size, at 300 dots per inch on screen and at the printer's dots
// in print; the view keeps them as grey images with their places and draws them turned with the object.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TukOutputMode.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

class FrameLabelObject;
class DecoProperty;

class TUKFrameObjectView : public TUKObjectView {
public:
    explicit TUKFrameObjectView(FrameLabelObject* object);

    // Context menu: the kind's own first item, then the common ones.
    void addObjectMenuItem() override;
    void disableObjectMenuItem(bool severalSelected, bool isDiffObject) override;
    // Runs the frame picker on this object.
    void menuChangeDialog() override;

    FrameLabelObject* typedObject() const;
    DecoProperty* typedProperty() const;

    // Rebuilds the parts for the scale; 0 (also when the file has no parts), -1 when a path or a part cannot be
    // made (the parts made so far stay).
    int updataImageWithScale(double scale) override;
    int updataImageWithScale(double scale, TukDrawTarget target);
    // After a property change; never reports a failure.
    int changePropertySetting(double scale) override;

    // Draws the parts (rebuilt first when they were made for another output or zoom).
    void paint(QPainter& painter, TukDrawTarget target) override;

    // The parts in the builder's order, each with its place in the unturned frame in the view's units.
    const QList<QImage>& imageArray() const { return mImageArray; }
    const QList<QRectF>& imageFrameArray() const { return mImageFrameArray; }
    // The pixel rectangle the builder was last asked for.
    QRect outputRect() const { return mOutputRect; }

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoDecoFrameFile(const QString& value);
    void setUndoFixAspectRatio(unsigned char value);

private:
    QList<QImage> mImageArray;
    QList<QRectF> mImageFrameArray;
    QRect mOutputRect;
    // The parts averaged down to the screen's pixels, for the device scale they were made for.
    QList<QImage> mDisplayParts;
    double mDisplayFactor = -1;
    TukOutputMode mMode;
    double mMadeAtScale = -1;
};
