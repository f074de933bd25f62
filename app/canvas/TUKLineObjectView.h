// TUKLineObjectView: the view of a drawn line. Its two end points are its truth: the frame is the box they span,
// the core position and size follow them, moves and turns place them on a diagonal of a frame.
#pragma once

#include "app/canvas/TUKIllustObjectView.h"

#include <memory>

class TUKGridLineView;

class TUKLineObjectView : public TUKIllustObjectView {
public:
    explicit TUKLineObjectView(IllustLabelObject* object);
    ~TUKLineObjectView() override;

    bool isLineObject() const override { return true; }

    // The ends unzoomed, relative to the page area (to the group for a member).
    QPointF startInLocalPoint() const { return mStartInLocalPoint; }
    QPointF endInLocalPoint() const { return mEndInLocalPoint; }
    // The ends at the zoom, page-area relative; and in the holder's coordinates.
    void getStartPoint(QPointF* start, QPointF* end) const override;
    void getGlobalStartPoint(QPointF* start, QPointF* end) const override;
    // New ends in the holder's coordinates; the core position, size and begin position follow.
    void setGlobalStartPoint(const QPointF& start, const QPointF& end) override;
    // Places the line on the diagonal of the rectangle that its begin position names.
    void setStartPointWithFrame(const QRectF& rect) override;
    // The diagonal for a begin position after a turn by degree (0, 90, 180 or 270).
    void setStartPointWithFrame(const QRectF& rect, std::int64_t position, long degree);

    // The frame is always the box the ends span (at least 1 by 1); rect only sets the unrotated frame.
    void setFrame(const QRectF& rect) override;
    void setOrigin(const QPointF& origin, bool isAutoLayout) override;
    // Undoable turn: a quarter moves the line onto the other diagonal of its turned box, a half reverses it.
    void doRotate(int degrees) override;
    void setRotatedPropatyOnly(int degrees) override;
    // A member turned with its group, placed in the rectangle (the group's step records the undo).
    void doRotateFrame(int degrees, const QRectF& rect) override;
    QRectF frameWithLineWide() const override;
    // The width the drawn line covers at scale 1 (three widths for a double line).
    double drawStyleLineWidth() const;
    // Hit by distance from the segment: within the handle width, or within the drawn width when wider.
    bool isHitPoint(const QPointF& point) const override;

    // Only the two end handles, centred on the ends.
    void settingAllowArea() override;
    QRectF cornerBounds(const QPointF& point) const;
    // The centres of the two end handles, in the view's own coordinates.
    void centerStrartPoint(QPointF* start, QPointF* end);
    // Turns the point about the base point by the angle.
    static void rotatePoint(QPointF& point, const QPointF& base, float radian);

    void paint(QPainter& painter, TukDrawTarget target) override;

    // The ghost is a dashed line over the root group view: its ends move, not a rectangle.
    void showGridFrame(std::uint64_t dragAction) override;
    QRectF gridLineRect() const override;
    void moveGridFrame(double dx, double dy) override;
    TUKGridLineView* gridLineView() const override { return mGridLine.get(); }

private:
    QRectF pointsFrame() const;

    QPointF mStartInLocalPoint;
    QPointF mEndInLocalPoint;
    std::unique_ptr<TUKGridLineView> mGridLine;
};
