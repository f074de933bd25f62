// TUKFrameObjectView: the view of a decorative frame; its drawing comes with the frame view.
#pragma once

#include "app/canvas/TUKObjectView.h"

class FrameLabelObject;
class DecoProperty;

class TUKFrameObjectView : public TUKObjectView {
public:
    explicit TUKFrameObjectView(FrameLabelObject* object);

    FrameLabelObject* typedObject() const;
    DecoProperty* typedProperty() const;


    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoDecoFrameFile(const QString& value);
    void setUndoFixAspectRatio(unsigned char value);
};
