// Drawing decorated attributed text with a QPainter: the text layer and the decoration layers (shadow, frame,
// underline, cancel line, reversed background), each one call over the same rectangle, rotation and offset.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

#include <QRectF>
#include <QTransform>

class QPainter;
class TukTextLayout;

namespace AttributedDraw {

// Where the text area's own coordinates (unturned, from its top-left corner) land in the painter's: rect and
// rotate as below.
QTransform areaTransform(const QRectF& rect, int rotate);

// Whether any character carries a decoration layer (shadow, frame, underline, cancel line, reversed background).
bool hasLayers(const TukAttributedString& text);

// The text area is rect (in the painter's coordinates, points on the 72-dpi reference layout); lines wrap at
// its width. rotate 90, 180 or 270 turns the text inside the area as a label object turns (90: the area's
// width becomes its height); any other value draws unturned. offsetY moves every baseline down (the
// caller's vertical placement). The painter's state is restored afterwards.
void drawTextStringRect(const TukAttributedString& text, QPainter& painter, const QRectF& rect, int rotate,
    double offsetY);

// The chosen decoration layers; scale is the zoom the fonts carry, for line widths and the shadow offset.
// drawHollow is accepted for symmetry: hollow characters are drawn by the text layer.
void drawCharFramesRect(const TukAttributedString& text, QPainter& painter, const QRectF& rect, bool drawShadow,
    bool drawHollow, bool drawFrame, bool drawUnderLine, bool drawCancelLine, bool drawReversed, int rotate,
    double offsetY, double scale);

// The same layers from a layout of text already made at rect's width: a caller drawing several layers, or the
// same text on many pages, lays it out once.
void drawTextStringRect(const TukTextLayout& layout, QPainter& painter, const QRectF& rect, int rotate,
    double offsetY);
void drawCharFramesRect(const TukAttributedString& text, const TukTextLayout& layout, QPainter& painter,
    const QRectF& rect, bool drawShadow, bool drawHollow, bool drawFrame, bool drawUnderLine, bool drawCancelLine,
    bool drawReversed, int rotate, double offsetY, double scale);

} // namespace AttributedDraw
