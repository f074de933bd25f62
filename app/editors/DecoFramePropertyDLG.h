// The property dialog of decorative frames: the frame page and the placement page.
#pragma once

#include "app/editors/PropertyDialogBase.h"

class DecoFramePropertyView;

class DecoFramePropertyDLG : public PropertyDialogBase {
    Q_OBJECT

public:
    DecoFramePropertyDLG();
    DecoFramePropertyView* frameView() const { return mFrameView; }

    // As the default-settings page (mode 1) the title says so and the placement tab goes.
    void setControlString() override;
    void initControls() override;

protected:
    bool acceptsView(const TUKObjectView& view) const override;
    void applyToView(TUKObjectView& view, LabelObject& object) override;
    void loadDefaults() override;

private:
    DecoFramePropertyView* mFrameView = nullptr;
};
