// TUKLineObjectView: the view of a drawn line; its ends, handles and drawing come with the shape views.
#pragma once

#include "app/canvas/TUKIllustObjectView.h"

class TUKLineObjectView : public TUKIllustObjectView {
public:
    explicit TUKLineObjectView(IllustLabelObject* object) : TUKIllustObjectView(object) {}

    bool isLineObject() const override { return true; }
};
