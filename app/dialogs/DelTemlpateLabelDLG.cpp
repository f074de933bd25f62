// Only a path the template list found in the template folder is deleted; its recent-format entry stays.
#include "app/dialogs/DelTemlpateLabelDLG.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/dialogs/TemplateLabelIcons.h"
#include "core/files/FileManager.h"

// Asks before deleting the file behind the selected row, using the list and paths of
// TemplateLabelListDLG. A negative row or any answer other than 1 returns early and leaves the
// dialog open.
DelTemlpateLabelDLG::DelTemlpateLabelDLG()
    : TemplateLabelListDLG("DelTemlpateLabelDLG", new DelIconedCell)
{
}

void DelTemlpateLabelDLG::setControlString()
{
    setCaptions(TUK_KEY("STR_CAP_DELTEMPLATELABEL"));
}

void DelTemlpateLabelDLG::ok()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (TukUIAlert::showInfoAlertFromKey2(mNSBundle, "MESS_CHECK", "MESS_TEMPLATELABEL_DELETE", 1) != 1)
        return;
    const QByteArray path = mPathArray.at(row).toUtf8();
    // A failed removal is reported with the reason and the path, and the dialog then closes
    // through the base as after a success.
    if (const FileStatus removed = FileManager::remove(path.constData()); !removed)
        TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILEDELETE", mPathArray.at(row),
            FileFailureText::forRemove(removed.error(), mPathArray.at(row)));
    SubDialogBase::ok();
}
