/*
 * Copies a painter's drawing state when constructed and later writes it back setting by setting.
 * Build it before the drawing and call putBack on the same painter afterwards. Apart from the
 * transform, a setting is written only where it differs, and clipping is switched off rather than
 * restored.
 */
#include "app/canvas/TukPainterState.h"

TukPainterState::TukPainterState(const QPainter& painter)
    : mTransform(painter.worldTransform())
    , mPen(painter.pen())
    , mBrush(painter.brush())
    , mFont(painter.font())
    , mHints(painter.renderHints())
    , mOpacity(painter.opacity())
    , mComposition(painter.compositionMode())
    , mBackground(painter.background())
    , mBackgroundMode(painter.backgroundMode())
    , mBrushOrigin(painter.brushOrigin())
    , mDirection(painter.layoutDirection())
{
}

void TukPainterState::putBack(QPainter& painter) const
{
    painter.setWorldTransform(mTransform);
    if (painter.pen() != mPen)
        painter.setPen(mPen);
    if (painter.brush() != mBrush)
        painter.setBrush(mBrush);
    if (painter.font() != mFont)
        painter.setFont(mFont);
    // Setting hints marks the brush for writing again, even to the same hints.
    if (painter.renderHints() != mHints) {
        // setRenderHints only turns the named hints on or off, so hints the drawing added are
        // cleared first and the kept ones then turned on.
        painter.setRenderHints(~mHints, false);
        painter.setRenderHints(mHints, true);
    }
    if (painter.opacity() != mOpacity)
        painter.setOpacity(mOpacity);
    if (painter.compositionMode() != mComposition)
        painter.setCompositionMode(mComposition);
    if (painter.background() != mBackground)
        painter.setBackground(mBackground);
    if (painter.backgroundMode() != mBackgroundMode)
        painter.setBackgroundMode(mBackgroundMode);
    if (painter.brushOrigin() != mBrushOrigin)
        painter.setBrushOrigin(mBrushOrigin);
    if (painter.layoutDirection() != mDirection)
        painter.setLayoutDirection(mDirection);
    if (painter.hasClipping())
        painter.setClipping(false);
}
