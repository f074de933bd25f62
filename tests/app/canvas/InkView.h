// Test views: one that draws an "F" (its heavy corner at the top left of its unrotated content) through the
// base's content transform, and one whose refresh answers a chosen result code.
#pragma once

#include "app/canvas/TUKObjectView.h"

#include <QPainter>

namespace canvastest {

class InkView : public TUKObjectView {
public:
    explicit InkView(LabelObject* object) : TUKObjectView(object) {}

    void paint(QPainter& painter, TukDrawTarget) override
    {
        const double w = originalFrame().width();
        const double h = originalFrame().height();
        painter.save();
        painter.setTransform(contentTransform(), true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(0, 0, w * 0.25, h));             // stem
        painter.drawRect(QRectF(0, 0, w, h * 0.25));             // top bar
        painter.drawRect(QRectF(0, h * 0.5, w * 0.5, h * 0.25)); // middle bar
        painter.restore();
    }
};

class CodeView : public TUKObjectView {
public:
    CodeView(LabelObject* object, int code) : TUKObjectView(object), mCode(code) {}

    int updataImageWithScale(double) override
    {
        ++updates;
        return mCode;
    }

    int updates = 0;

private:
    int mCode;
};

} // namespace canvastest
