// The label is drawn through the root group view's own output drawing, so a page holds what the canvas shows
// (without selection marks) at the printer's resolution.
#include "app/print/PrintImageDrawView.h"

#include "app/canvas/TUKRootGroupObjectView.h"

#include <QPainter>

void PrintImageDrawView::drawRect(QPainter& painter) const
{
    if (mRootGroup == nullptr)
        return;
    // Only the transform changes here, and it is put back by hand: a PDF page writes a restored state at once, a
    // changed transform only before it draws again.
    const QTransform page = painter.worldTransform();
    double w = mFrame.width();
    double h = mFrame.height();
    if (mRotate == 1102) {
        // The label's width runs along the page's height.
        painter.translate(w / 2, h / 2);
        painter.rotate(270);
        painter.translate(-h / 2, -w / 2);
        std::swap(w, h);
    }
    if (mFold != 1202) {
        mRootGroup->drawContext(painter, TukDrawTarget::Print);
    } else {
        // The lower half holds the label, its top on the middle line; the upper half the same label turned.
        const QTransform label = painter.worldTransform();
        painter.translate(0, h / 2);
        mRootGroup->drawContext(painter, TukDrawTarget::Print);
        painter.setWorldTransform(label);
        painter.translate(w, h / 2);
        painter.scale(-1, -1);
        mRootGroup->drawContext(painter, TukDrawTarget::Print);
    }
    painter.setWorldTransform(page);
}
