// A group has no settings of its own: the dialog has no Default action.
#include "app/editors/GroupPropertyDLG.h"

#include "app/base/TukBundle.h"
#include "app/canvas/TUKGroupObjectView.h"

#include <QPushButton>

GroupPropertyDLG::GroupPropertyDLG()
    : PropertyDialogBase(TUK_KEY("STR_CAP_GROUP_PROPERTY"))
{
    addCommonPage();
    defaultButton->hide();
    setControlString();
}

void GroupPropertyDLG::initControls()
{
    PropertyDialogBase::initControls();
    defaultButton->setEnabled(false);
}

bool GroupPropertyDLG::acceptsView(const TUKObjectView& view) const
{
    return dynamic_cast<const TUKGroupObjectView*>(&view) != nullptr;
}

void GroupPropertyDLG::applyToView(TUKObjectView& view, LabelObject&)
{
    applyPlacement(view);
}
