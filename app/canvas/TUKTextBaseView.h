// TUKTextBaseView: the common base of the views that draw text (text, date and time, return address).
#pragma once

#include "app/canvas/TUKObjectView.h"

class TUKTextBaseView : public TUKObjectView {
public:
    explicit TUKTextBaseView(LabelObject* object) : TUKObjectView(object) {}

    bool isTextDrawType() const override { return true; }
};
