// An untouched frame choice and a mixed keep-aspect flag are left as each frame has them.
#include "app/editors/DecoFramePropertyDLG.h"

#include "app/base/TukBundle.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/editors/CommonPropertyView.h"
#include "app/editors/DecoFramePropertyView.h"
#include "core/base/ObjectType.h"

#include <QDialog>
#include <QTabWidget>

// Joins the frame page and the common placement page in one dialog and carries the page's choices
// over to a frame view. Values travel one way in applyToView(): the page says whether a file was
// chosen and whether the flag is mixed, and only settled values reach the view's undo setters.
DecoFramePropertyDLG::DecoFramePropertyDLG()
    : PropertyDialogBase(TUK_KEY("STR_CAP_DECO_PROPERTY"))
{
    mFrameView = new DecoFramePropertyView;
    addPage(mFrameView, TUK_KEY("STR_PROPATY_SETTAB"));
    addCommonPage();
    setControlString();
}

void DecoFramePropertyDLG::setControlString()
{
    PropertyDialogBase::setControlString();
    if (mDefaultMode == 1)
        sWindow->setWindowTitle(TukLocalizedString("STR_CAP_DEFAULT"));
}

void DecoFramePropertyDLG::initControls()
{
    PropertyDialogBase::initControls();
    if (mDefaultMode != 0 && commonView() != nullptr) {
        const int placement = tabView()->indexOf(commonView());
        // removeTab() takes the page out without deleting it, so a later call finds index -1 and
        // does nothing.
        if (placement >= 0)
            tabView()->removeTab(placement);
    }
}

bool DecoFramePropertyDLG::acceptsView(const TUKObjectView& view) const
{
    return dynamic_cast<const TUKFrameObjectView*>(&view) != nullptr;
}

void DecoFramePropertyDLG::applyToView(TUKObjectView& view, LabelObject&)
{
    // The unchecked cast relies on acceptsView() admitting only frame views.
    auto& frame = static_cast<TUKFrameObjectView&>(view);
    if (mFrameView->isFrameChosen()) {
        const QString name = mFrameView->getFrameName();
        if (!name.isEmpty())
            frame.setUndoDecoFrameFile(name);
    }
    // Without this test a mixed -1 would be masked to 255 and written.
    if (mFrameView->sameAspectRatio() != -1)
        frame.setUndoFixAspectRatio(static_cast<unsigned char>(mFrameView->sameAspectRatio() & 0xFF));
    applyPlacement(view);
}

void DecoFramePropertyDLG::loadDefaults()
{
    mFrameView->setDefaultValue(OBJECTTYPE_FRAME);
}
