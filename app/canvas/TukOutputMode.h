// TukOutputMode: what a view that caches a prepared picture (barcode, picture, decorative frame) prepared it for:
// the draw target and, for paper, the printer's dots per inch.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TUKRootGroupObjectView.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cmath>

struct TukOutputMode {
    TukDrawTarget target = TukDrawTarget::Screen;
    double printerResolution = 72.0;

    // Drawn for output rather than for editing (print, print image, thumbnail).
    bool printing() const { return target != TukDrawTarget::Screen; }
    // Drawn for a printer's dots: pictures and frames are resampled to them, bars are thinned by one dot.
    bool forPaper() const { return target == TukDrawTarget::Print; }

    bool operator==(const TukOutputMode&) const = default;

    // What the view's root group view draws for now: its print state when it has one, else the last target.
    static TukDrawTarget currentTarget(const TUKObjectView& view, TukDrawTarget last)
    {
        const TUKRootGroupObjectView* root = view.rootGroupView();
        if (root == nullptr)
            return last;
        if (!root->isPrinting())
            return TukDrawTarget::Screen;
        if (root->isMakeThumnail())
            return TukDrawTarget::Thumbnail;
        return root->isMakePrintImg() ? TukDrawTarget::PrintImage : TukDrawTarget::Print;
    }

    // The mode of a target for a view: the printer resolution comes from its root group view; anything not
    // positive counts as 300.
    static TukOutputMode of(const TUKObjectView& view, TukDrawTarget target)
    {
        TukOutputMode mode;
        mode.target = target;
        if (target == TukDrawTarget::Print) {
            const TUKRootGroupObjectView* root = view.rootGroupView();
            const double dpi = root != nullptr ? root->printerResolution() : 0.0;
            mode.printerResolution = dpi > 0 ? dpi : 300.0;
        }
        return mode;
    }
};

// What each edge of a printed bar gives up so the bar as a whole loses one printer dot to the ink's spread, in
// millimetres. The kit trims both edges of every bar by what it is given, so a whole dot there would take two off
// each bar and leave the narrow ones half as wide as their spaces, which no reader accepts.
inline float tukBarEdgeReductionMm(double dpi)
{
    return dpi > 0 ? static_cast<float>(25.4 / dpi / 2.0) : 0.0f;
}

// The shift that puts the corner of rect, as the transform places it, on the output's dot grid: rounded down, but a
// position a rounding error short of a whole dot counts as that dot. Printed pictures and frames keep their dots.
inline QPointF tukDotGridShift(const QTransform& transform, const QRectF& rect, double dotsPerPoint)
{
    if (!(dotsPerPoint > 0))
        return {};
    const QPointF at = transform.mapRect(rect).topLeft();
    const auto snap = [dotsPerPoint](double v) { return std::floor(v * dotsPerPoint + 1e-3) / dotsPerPoint; };
    return QPointF(snap(at.x()), snap(at.y())) - at;
}
