// Database fields dragged onto the canvas: the top-most object under the pointer takes or refuses them.
#include "app/canvas/TUKRootGroupObjectView.h"

namespace {

TUKObjectView* viewAt(const QList<TUKObjectViewPtr>& views, const QPointF& point)
{
    for (auto it = views.crbegin(); it != views.crend(); ++it)
        if ((*it)->frame().contains(point))
            return it->get();
    return nullptr;
}

} // namespace

bool TUKRootGroupObjectView::draggingEnteredAt(const QPointF& point, const QMimeData* data) const
{
    const TUKObjectView* view = viewAt(objectViews(), point);
    return view != nullptr && view->draggingEntered(data);
}

bool TUKRootGroupObjectView::performDragOperationAt(const QPointF& point, const QMimeData* data)
{
    TUKObjectView* view = viewAt(objectViews(), point);
    return view != nullptr && view->performDragOperation(data);
}
