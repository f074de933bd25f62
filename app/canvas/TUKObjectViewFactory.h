// TUKObjectViewFactory: the one place where a core object's kind decides its view class.
#pragma once

#include "app/canvas/TUKObjectView.h"

class TUKObjectViewFactory {
public:
    // A new view of the object, holding its own count on it; null for no object or a kind without a view.
    // Root and group objects both give a root group view: the controller builds group views itself.
    static TUKObjectViewPtr createProductWithObject(LabelObject* object);
};
