// TUKIllustObjectView: the common view of drawn shapes (lines, rectangles, ellipses).
#pragma once

#include "app/canvas/TUKObjectView.h"

class IllustLabelObject;
class IllustProperty;

class TUKIllustObjectView : public TUKObjectView {
public:
    explicit TUKIllustObjectView(IllustLabelObject* object);

    IllustLabelObject* typedObject() const;
    IllustProperty* typedProperty() const;

    // The shape code: 1 line, 2 rectangle, 3 ellipse.
    std::int64_t itemType() const override;

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoLineType(int value);
    void setUndoLineBold(int value);
    void setUndoFixAspectRatio(unsigned char value);
};
