// TUKGridLineView: the dashed ghost line shown while a line is created or dragged, clipped to the page area.
#pragma once

#include <QPointF>
#include <QRectF>

#include <cstdint>

class QPainter;

class TUKGridLineView {
public:
    // The frame covers the root group view, so the ends are root group view coordinates too.
    explicit TUKGridLineView(const QRectF& frame) : mFrame(frame) {}

    QRectF frame() const { return mFrame; }
    void setFrame(const QRectF& frame) { mFrame = frame; }
    void setLinePointStart(const QPointF& start, const QPointF& end);
    QPointF startPoint() const { return mStartPoint; }
    QPointF endPoint() const { return mEndPoint; }
    // The page area in the holder's coordinates; nothing is drawn outside it.
    void setPageAreaBounds(const QRectF& area) { mPageAreaBounds = area; }
    QRectF pageAreaBounds() const { return mPageAreaBounds; }
    // 1: the closed-hand cursor; anything else the up-down resize cursor.
    void setCursorType(std::uint64_t type) { mType = type; }
    std::uint64_t cursorType() const { return mType; }
    bool needsDisplay() const { return mNeedsDisplay; }
    void setNeedsDisplay(bool on) { mNeedsDisplay = on; }
    // The painter is in the ghost's own coordinates.
    void paint(QPainter& painter) const;

private:
    QRectF mFrame;
    QPointF mStartPoint;
    QPointF mEndPoint;
    QRectF mPageAreaBounds;
    std::uint64_t mType = 0;
    bool mNeedsDisplay = false;
};
