// The property dialog of groups: only the placement page.
#pragma once

#include "app/editors/PropertyDialogBase.h"

class GroupPropertyDLG : public PropertyDialogBase {
    Q_OBJECT

public:
    GroupPropertyDLG();

    void initControls() override;

protected:
    bool acceptsView(const TUKObjectView& view) const override;
    void applyToView(TUKObjectView& view, LabelObject& object) override;
};
