// TUKLineObjectView: the ends are kept unzoomed and page-area relative, so zoom and page moves never round them;
// the frame and the handles are rebuilt from them whenever the zoom, the origin or the ends change.
#include "app/canvas/TUKLineObjectView.h"

#include "app/base/TukComFunc.h"
#include "app/canvas/TUKGridLineView.h"
#include "core/label/CommonProperty.h"
#include "core/label/IllustLabelObject.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Turns the two stored ends of a line into its frame, handles, hit area and strokes. New ends come
// in through setGlobalStartPoint, which removes the zoom, hands them to the core object and calls
// setFrame to rebuild the box and the core position and size. Changes given as a rectangle, such
// as moves and turns, go through setStartPointWithFrame, which picks a diagonal and passes its
// ends on to setGlobalStartPoint. Painting and hit tests read the ends back through
// getGlobalStartPoint, so they follow the current zoom.
TUKLineObjectView::TUKLineObjectView(IllustLabelObject* object)
    : TUKIllustObjectView(object)
    , mGridLine(std::make_unique<TUKGridLineView>(QRectF()))
{
    // Handles sit on the two ends only, and frame style 2 draws them without the dashed frame or
    // the grey outline.
    setEnableAllPointBound(true);
    setDrawFrameStyle(2);
    if (object != nullptr && commonProperty() != nullptr) {
        const QPointF p = corePosition(1.0);
        const QSizeF size = coreSize(1.0);
        setStartPointWithFrame(QRectF(p, size), beginPosition(), 0);
    }
}

TUKLineObjectView::~TUKLineObjectView() = default;

void TUKLineObjectView::getStartPoint(QPointF* start, QPointF* end) const
{
    if (start != nullptr)
        *start = mStartInLocalPoint * zoomScale();
    if (end != nullptr)
        *end = mEndInLocalPoint * zoomScale();
}

void TUKLineObjectView::getGlobalStartPoint(QPointF* start, QPointF* end) const
{
    if (start != nullptr)
        *start = convertGlobalAreaPoint(mStartInLocalPoint * zoomScale());
    if (end != nullptr)
        *end = convertGlobalAreaPoint(mEndInLocalPoint * zoomScale());
}

void TUKLineObjectView::setGlobalStartPoint(const QPointF& start, const QPointF& end)
{
    // A zoom of 0 counts as 1, so the division below stays defined.
    const double zoom = zoomScale() != 0 ? zoomScale() : 1.0;
    // At zoom 2 an end at local point (100, 40) is kept as (50, 20).
    mStartInLocalPoint = convertLocalAreaPoint(start) / zoom;
    mEndInLocalPoint = convertLocalAreaPoint(end) / zoom;
    if (object() != nullptr)
        LabelObject::setPoint(
            tagTUKPoint{static_cast<float>(mStartInLocalPoint.x()), static_cast<float>(mStartInLocalPoint.y())},
            tagTUKPoint{static_cast<float>(mEndInLocalPoint.x()), static_cast<float>(mEndInLocalPoint.y())},
            object());
    // The ends must be stored before this call, because setFrame builds the frame from them and
    // not from this rectangle.
    setFrame(QRectF(std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::fabs(end.x() - start.x()),
        std::fabs(end.y() - start.y())));
}

void TUKLineObjectView::setStartPointWithFrame(const QRectF& rect)
{
    setStartPointWithFrame(rect, beginPosition(), 0);
}

void TUKLineObjectView::setStartPointWithFrame(const QRectF& r, std::int64_t position, long degree)
{
    const QPointF tl = r.topLeft();
    const QPointF tr(r.x() + r.width(), r.y());
    const QPointF bl(r.x(), r.y() + r.height());
    const QPointF br(r.x() + r.width(), r.y() + r.height());
    // Rows: begin position 1 to 4; columns: no turn, a quarter, a half.
    struct Ends {
        QPointF start;
        QPointF end;
    };
    // A half turn swaps start and end, a quarter moves the line to the other diagonal. For begin
    // position 1 and a box of 40 by 10 at (0, 0), no turn runs from (0, 0) to (40, 10), a quarter
    // from (0, 10) to (40, 0), a half from (40, 10) to (0, 0).
    const Ends table[4][3] = {
        {{tl, br}, {bl, tr}, {br, tl}},
        {{tr, bl}, {tl, br}, {bl, tr}},
        {{bl, tr}, {br, tl}, {tr, bl}},
        {{br, tl}, {tr, bl}, {tl, br}},
    };
    // A turn outside the table gives -1, and then, as with a begin position outside 1 to 4, both
    // ends stay at (0, 0).
    const int column = degree == 0 ? 0 : (degree == 90 || degree == 270) ? 1 : degree == 180 ? 2 : -1;
    Ends ends{QPointF(0, 0), QPointF(0, 0)};
    if (position >= 1 && position <= 4 && column >= 0)
        ends = table[position - 1][column];
    setGlobalStartPoint(ends.start, ends.end);
}

// The minimum of 1 keeps a level or upright line from having an empty frame: ends (10, 20) and
// (50, 20) give 40 by 1.
QRectF TUKLineObjectView::pointsFrame() const
{
    QPointF s;
    QPointF e;
    getGlobalStartPoint(&s, &e);
    return {std::min(s.x(), e.x()), std::min(s.y(), e.y()), std::max(1.0, std::fabs(e.x() - s.x())),
        std::max(1.0, std::fabs(e.y() - s.y()))};
}

void TUKLineObjectView::setFrame(const QRectF& rect)
{
    // The base setZoomScale arrives here with a rectangle read from the core; rebuilding from the
    // ends instead gives the frame at the new zoom without rounding.
    setFrameOnly(pointsFrame());
    if (commonProperty() != nullptr && object() != nullptr) {
        const QPointF& a = mStartInLocalPoint;
        const QPointF& b = mEndInLocalPoint;
        // Written at scale 1 straight from the unzoomed ends. The core size may be 0 in one
        // direction although the frame is at least 1.
        commonProperty()->setPositionX(static_cast<float>(std::min(a.x(), b.x())), 1.0f);
        commonProperty()->setPositionY(static_cast<float>(std::min(a.y(), b.y())), 1.0f);
        object()->setSize(tagTUKSize{static_cast<float>(std::fabs(b.x() - a.x())),
                              static_cast<float>(std::fabs(b.y() - a.y()))},
            1.0f);
    }
    const int r = rotated();
    setOriginalFrame((r == 90 || r == 270) ? QRectF(rect.x(), rect.y(), rect.height(), rect.width()) : rect);
    didSetFrame();
}

void TUKLineObjectView::setOrigin(const QPointF& origin, bool isAutoLayout)
{
    // The ends are page-area relative: a new origin moves them with it, whatever the layout flag.
    TUKObjectView::setOrigin(origin, false);
    (void)isAutoLayout;
    // Only the frame is rebuilt; the core position depends on the ends alone, so it needs no write
    // here.
    setFrameOnly(pointsFrame());
}

void TUKLineObjectView::doRotate(int degrees)
{
    const int old = rotated();
    registerUndo([this, old] { doRotate(old); });
    // The base version is named on purpose: this class's override would also place the ends,
    // before the box has been turned.
    TUKObjectView::setRotatedPropatyOnly(degrees);
    // The table needs the turn from the old angle, not the new angle itself: 270 to 90 is a half
    // turn and reverses the line.
    const long d = std::labs(static_cast<long>(old) - degrees);
    QRectF f = frame();
    // The box turns about its centre: 40 by 10 at (0, 0) becomes 10 by 40 at (15, -15).
    if (d == 90 || d == 270)
        f = QRectF(f.x() + f.width() / 2 - f.height() / 2, f.y() + f.height() / 2 - f.width() / 2, f.height(),
            f.width());
    setStartPointWithFrame(f, beginPosition(), d);
    doUpdate();
}

// Places the line on its new diagonal within the present frame; the box is not turned and no undo
// is recorded.
void TUKLineObjectView::setRotatedPropatyOnly(int degrees)
{
    const int old = rotated();
    TUKObjectView::setRotatedPropatyOnly(degrees);
    setStartPointWithFrame(frame(), beginPosition(), std::labs(static_cast<long>(old) - degrees));
}

void TUKLineObjectView::doRotateFrame(int degrees, const QRectF& rect)
{
    const int old = rotated();
    TUKObjectView::setRotatedPropatyOnly(degrees);
    setStartPointWithFrame(rect, beginPosition(), std::labs(static_cast<long>(old) - degrees));
}

double TUKLineObjectView::drawStyleLineWidth() const
{
    const double w = drawLineWidth(lineBold());
    // The two strokes are centred one width either side of the axis, so they cover 1.5 widths on
    // each side, 3 in all.
    return lineType() == LINETYPE_DOUBLE ? 3 * w : w;
}

QRectF TUKLineObjectView::frameWithLineWide() const
{
    const double a = drawStyleLineWidth() * zoomScale() / 2;
    return frame().adjusted(-a, -a, a, a);
}

bool TUKLineObjectView::isHitPoint(const QPointF& point) const
{
    QPointF s;
    QPointF e;
    getGlobalStartPoint(&s, &e);
    const double threshold = std::max(kDragAreaW, drawStyleLineWidth() * zoomScale());
    return TukComFunc::dist_line_pointA(s, e, point) < threshold;
}

QRectF TUKLineObjectView::cornerBounds(const QPointF& point) const
{
    return {point.x() - kDragAreaW / 2, point.y() - kDragAreaH / 2, kDragAreaW, kDragAreaH};
}

void TUKLineObjectView::settingAllowArea()
{
    if (object() == nullptr)
        return;
    QPointF s;
    QPointF e;
    getGlobalStartPoint(&s, &e);
    // Handle areas are in the view's own coordinates, so the frame's top left is taken off the
    // ends.
    const QPointF at = frame().topLeft();
    if (isHandleEnabled(kTukHandleStart))
        setHandleArea(kTukHandleStart, cornerBounds(s - at));
    if (isHandleEnabled(kTukHandleEnd))
        setHandleArea(kTukHandleEnd, cornerBounds(e - at));
}

void TUKLineObjectView::centerStrartPoint(QPointF* start, QPointF* end)
{
    // Rebuilt first, so that the centres belong to the current ends.
    settingAllowArea();
    if (start != nullptr)
        *start = handleArea(kTukHandleStart).center();
    if (end != nullptr)
        *end = handleArea(kTukHandleEnd).center();
}

// With y running down, a positive angle turns clockwise on screen: (0, -2) about (0, 0) by a
// quarter becomes (2, 0).
void TUKLineObjectView::rotatePoint(QPointF& p, const QPointF& b, float radian)
{
    const double c = std::cos(radian);
    const double s = std::sin(radian);
    const double dx = p.x() - b.x();
    const double dy = p.y() - b.y();
    p = QPointF(c * dx - s * dy + b.x(), b.y() + s * dx + c * dy);
}

void TUKLineObjectView::paint(QPainter& painter, TukDrawTarget)
{
    const double w = drawLineWidth(lineBold()) * zoomScale();
    QPointF s;
    QPointF e;
    getGlobalStartPoint(&s, &e);
    // The painter works in the view's own coordinates.
    s -= frame().topLeft();
    e -= frame().topLeft();
    QPainterPath path;
    if (lineType() == LINETYPE_DOUBLE) {
        // Two strokes, each w from the axis on either side.
        QPointF s1 = s;
        QPointF s2 = s;
        QPointF e1 = e;
        QPointF e2 = e;
        // An upright line has its strokes moved sideways, any other up and down. For a slanted one
        // that offset is then turned by the line's angle, to stand square to the axis: at 45
        // degrees and w 2, (0, -2) becomes about (1.41, -1.41).
        if (s.x() == e.x()) {
            s1.rx() -= w;
            e1.rx() -= w;
            s2.rx() += w;
            e2.rx() += w;
        } else {
            s1.ry() -= w;
            e1.ry() -= w;
            s2.ry() += w;
            e2.ry() += w;
            if (s.y() != e.y()) {
                const auto angle = std::atan2(static_cast<float>(e.y() - s.y()), static_cast<float>(e.x() - s.x()));
                rotatePoint(s1, s, angle);
                rotatePoint(s2, s, angle);
                rotatePoint(e1, e, angle);
                rotatePoint(e2, e, angle);
            }
        }
        path.moveTo(s1);
        path.lineTo(e1);
        path.moveTo(s2);
        path.lineTo(e2);
    } else {
        path.moveTo(s);
        path.lineTo(e);
    }
    strokeShape(painter, path, w);
}
