// TUKRectCircleObjectView: drawing of rectangles and ellipses, the double line as a second shape inside.
#include "app/canvas/TUKRectCircleObjectView.h"

#include "core/label/IllustLabelObject.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QRectF TUKRectCircleObjectView::getDrawRectWithScale(double scale, std::int64_t, double lineWidth) const
{
    const QSizeF size = coreSize(scale);
    const double w = size.width();
    const double h = size.height();
    const double l = lineWidth * scale;
    QRectF r;
    const IllustProperty* property = typedProperty();
    if (property == nullptr || property->getFixAspectRatio() != 1) {
        r = QRectF(l / 2, l / 2, w - l, h - l);
    } else {
        // The kept square sits in the corner the unrotated top-left corner turns to.
        const double d = std::min(w, h) - l;
        switch (rotated()) {
        case 0:
            r = QRectF(l / 2, l / 2, d, d);
            break;
        case 90:
            r = QRectF(l / 2, h - d - l / 2, d, d);
            break;
        case 180:
            r = QRectF(w - d - l / 2, h - d - l / 2, d, d);
            break;
        case 270:
            r = QRectF(w - d - l / 2, l / 2, d, d);
            break;
        default:
            return {};
        }
    }
    // One point inside at every scale, so the canvas at any zoom draws where the printer prints.
    return r.adjusted(scale, scale, -scale, -scale);
}

void TUKRectCircleObjectView::paint(QPainter& painter, TukDrawTarget)
{
    const double step = drawLineWidth(lineBold());
    const QRectF r = getDrawRectWithScale(zoomScale(), itemType(), step);
    const double w = step * zoomScale();
    QPainterPath path;
    const bool ellipse = itemType() == 3;
    auto add = [&](const QRectF& rect) {
        if (ellipse)
            path.addEllipse(rect);
        else
            path.addRect(rect);
    };
    add(r);
    if (lineType() == LINETYPE_DOUBLE)
        add(r.adjusted(2 * w, 2 * w, -2 * w, -2 * w));
    strokeShape(painter, path, w);
}
