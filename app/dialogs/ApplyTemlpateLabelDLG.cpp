// A template that fails to open has shown its message from the opening call; the dialog then answers NO, so the
// opener leaves the undo history and the recent formats alone.
#include "app/dialogs/ApplyTemlpateLabelDLG.h"

#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/dialogs/TemplateLabelIcons.h"

ApplyTemlpateLabelDLG::ApplyTemlpateLabelDLG()
    : TemplateLabelListDLG("ApplyTemlpateLabelDLG", new IconedCell)
{
}

void ApplyTemlpateLabelDLG::setControlString()
{
    setCaptions(TUK_KEY("STR_CAP_APLTEMPLATELABEL"));
}

void ApplyTemlpateLabelDLG::ok()
{
    const int row = selectedRow();
    if (row < 0 || mUILabelManage == nullptr)
        return;
    const QString path = mPathArray.at(row);
    const int saved = mUILabelManage->checkAndSaveDBForLabelOpen(path);
    if (saved == 1 || saved == 3)
        return;
    if (mUILabelManage->openLabelWithPath(path, true, true) == nullptr) {
        cancel();
        return;
    }
    TemplateLabelIcons::putRecentFormat(mNameArray.at(row), path, mImageArray.at(row) + QStringLiteral(".png"));
    SubDialogBase::ok();
}
