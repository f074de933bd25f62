// TUKIllustObjectView: binding to its typed core object and the shapes' common stroke; the undoable setters are
// in TUKUndoSetter.cpp.
#include "app/canvas/TUKIllustObjectView.h"

#include "core/label/IllustLabelObject.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

// Gives every drawn shape a typed view of its core object and one way to stroke its outline. The
// property readers go through typedProperty, which is null for an unbound view, so they answer 0
// instead of failing. strokeShape takes the line type from the object itself but the width from
// its caller.
TUKIllustObjectView::TUKIllustObjectView(IllustLabelObject* object)
    : TUKObjectView(object)
{
}

IllustLabelObject* TUKIllustObjectView::typedObject() const
{
    // The cast is unchecked and relies on the bound object being the type the constructor demands.
    return static_cast<IllustLabelObject*>(object());
}

IllustProperty* TUKIllustObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}

std::int64_t TUKIllustObjectView::itemType() const
{
    return object() != nullptr ? typedObject()->getIllustType() : 0;
}

std::int64_t TUKIllustObjectView::beginPosition() const
{
    return object() != nullptr ? object()->getObjectBeginPos() : 0;
}

int TUKIllustObjectView::lineType() const
{
    const IllustProperty* property = typedProperty();
    return property != nullptr ? static_cast<int>(property->getLineType()) : 0;
}

int TUKIllustObjectView::lineBold() const
{
    const IllustProperty* property = typedProperty();
    return property != nullptr ? static_cast<int>(property->getLineBold()) : 0;
}

double TUKIllustObjectView::drawLineWidth(int step)
{
    static constexpr double kWidths[] = {0.2, 0.4, 0.6, 0.8, 1.2, 1.6, 2.0, 2.4, 2.8, 3.2};
    // Step 5 reads entry 4 and gives 1.2. Steps outside 1 to 10, such as the 0 lineBold returns
    // when unbound, get 0.8, the same as step 4.
    return step >= 1 && step <= 10 ? kWidths[step - 1] : 0.8;
}

void TUKIllustObjectView::strokeShape(QPainter& painter, const QPainterPath& path, double width) const
{
    const int type = lineType();
    QList<double> dash;
    // Other types, the double line included, keep an empty dash list.
    if (type == LINETYPE_DOTTED)
        dash = {width, width};
    else if (type == LINETYPE_DASHED)
        dash = {3 * width, width};
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(tukDashedPen(Qt::black, width, dash, 0.0));
    // The known types are stroked twice, which darkens their antialiased edges as users know them.
    const int strokes = type >= LINETYPE_SOLID && type <= LINETYPE_DASHED ? 2 : 1;
    for (int i = 0; i < strokes; ++i)
        painter.drawPath(path);
    painter.restore();
}
