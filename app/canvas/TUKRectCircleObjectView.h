// TUKRectCircleObjectView: the view of a drawn rectangle or ellipse, inset by half its line width, a square or
// circle in the turned corner when the aspect is kept.
#pragma once

#include "app/canvas/TUKIllustObjectView.h"

class TUKRectCircleObjectView : public TUKIllustObjectView {
public:
    explicit TUKRectCircleObjectView(IllustLabelObject* object) : TUKIllustObjectView(object) {}

    // The rectangle the shape is drawn in, in the view's own coordinates at the scale; lineWidth at scale 1.
    QRectF getDrawRectWithScale(double scale, std::int64_t itemType, double lineWidth) const;
    void paint(QPainter& painter, TukDrawTarget target) override;
};
