// TUKSelectGridFrameView: the dashed ghost rectangle shown while an object is moved, resized or created by
// dragging, and the edge-resize geometry that turns a mouse position into a new frame.
#pragma once

#include <QPointF>
#include <QRectF>

#include <cstdint>

class QPainter;

// The dashed black-and-white stroke both ghosts draw with.
void tukStrokeGhostPath(QPainter& painter, const class QPainterPath& path);

class TUKSelectGridFrameView {
public:
    explicit TUKSelectGridFrameView(const QRectF& frame) : mFrame(frame) {}

    QRectF frame() const { return mFrame; }
    void setFrame(const QRectF& frame) { mFrame = frame; }
    bool isHidden() const { return mHidden; }
    void setHidden(bool hidden) { mHidden = hidden; }
    // 1: the closed-hand cursor over the ghost; anything else: none.
    void setCursorType(std::uint64_t type) { mType = type; }
    std::uint64_t cursorType() const { return mType; }
    // Draws the bounds (0, 0, width, height); the painter is in the ghost's own coordinates.
    void paint(QPainter& painter) const;

    // Distance of a point (holder coordinates) from an edge of the frame.
    double sizeLeftResized(const QPointF& p) const { return sizeLeftResized(p, mFrame); }
    double sizeRightResized(const QPointF& p) const { return sizeRightResized(p, mFrame); }
    double sizeUpperResized(const QPointF& p) const { return sizeUpperResized(p, mFrame); }
    double sizeLowerResized(const QPointF& p) const { return sizeLowerResized(p, mFrame); }
    static double sizeLeftResized(const QPointF& p, const QRectF& f) { return p.x() - f.x(); }
    static double sizeRightResized(const QPointF& p, const QRectF& f) { return p.x() - (f.x() + f.width()); }
    static double sizeUpperResized(const QPointF& p, const QRectF& f) { return p.y() - f.y(); }
    static double sizeLowerResized(const QPointF& p, const QRectF& f) { return p.y() - (f.y() + f.height()); }

    // One edge moved by a step, kept inside the allowed area and above the minimum size.
    static QRectF frameLeftResized(double step, const QRectF& frame, const QRectF& inFrame, double minWidth);
    static QRectF frameRightResized(double step, const QRectF& frame, const QRectF& inFrame, double minWidth);
    static QRectF frameUpperResized(double step, const QRectF& frame, const QRectF& inFrame, double minHeight);
    static QRectF frameLowerResized(double step, const QRectF& frame, const QRectF& inFrame, double minHeight);

private:
    QRectF mFrame;
    std::uint64_t mType = 0;
    bool mHidden = true;
};
