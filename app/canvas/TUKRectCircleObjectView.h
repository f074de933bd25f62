// TUKRectCircleObjectView: the view of a drawn rectangle or ellipse; its drawing comes with the shape views.
#pragma once

#include "app/canvas/TUKIllustObjectView.h"

class TUKRectCircleObjectView : public TUKIllustObjectView {
public:
    explicit TUKRectCircleObjectView(IllustLabelObject* object) : TUKIllustObjectView(object) {}
};
