// TUKIllustObjectView: the common view of drawn shapes (lines, rectangles, ellipses): the typed binding, the
// drawing width of each thickness step and the stroke every line type draws with.
#pragma once

#include "app/canvas/TUKObjectView.h"

class IllustLabelObject;
class IllustProperty;
class QPainterPath;

class TUKIllustObjectView : public TUKObjectView {
public:
    explicit TUKIllustObjectView(IllustLabelObject* object);

    IllustLabelObject* typedObject() const;
    IllustProperty* typedProperty() const;

    // The shape code: 1 line, 2 rectangle, 3 ellipse.
    std::int64_t itemType() const override;
    // The corner of the frame where a line starts (1 top left, 2 top right, 3 bottom left, 4 bottom right).
    std::int64_t beginPosition() const;
    // Line type 1 solid, 2 dotted, 3 double, 4 dashed; thickness step 1 to 10.
    int lineType() const;
    int lineBold() const;

    // The drawing width of a thickness step at scale 1: 0.8 times the thickness the user is shown.
    static double drawLineWidth(int step);

    // Undoable property setters: each records the old value, then writes the new one.
    void setUndoLineType(int value);
    void setUndoLineBold(int value);
    void setUndoFixAspectRatio(unsigned char value);

protected:
    // Strokes the path in black at the width with the line type's dashes; the known types are stroked twice.
    void strokeShape(QPainter& painter, const QPainterPath& path, double width) const;
};
