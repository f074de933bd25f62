// The property dialog of drawn shapes: the shape page and the placement page.
#pragma once

#include "app/editors/PropertyDialogBase.h"

class GraphicPropertyView;

class GraphicPropertyDLG : public PropertyDialogBase {
    Q_OBJECT

public:
    GraphicPropertyDLG();
    GraphicPropertyView* graphicView() const { return mGraphicView; }

protected:
    bool acceptsView(const TUKObjectView& view) const override;
    void applyToView(TUKObjectView& view, LabelObject& object) override;
    void loadDefaults() override;

private:
    GraphicPropertyView* mGraphicView = nullptr;
};
