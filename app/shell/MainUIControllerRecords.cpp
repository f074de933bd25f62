// The main window's commands over the records of the current database: the records form, the field names and
// the export. Each first ends the pane's cell edit, so the dialogs see the value being typed.
#include "app/shell/MainUIController.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/dialogs/EditFieldNameDLG.h"
#include "app/dialogs/ExportFormatDLG.h"
#include "app/dialogs/RecordsManagersDLG.h"
#include "app/panes/DatabasePane.h"
#include "app/shell/tukAppDelegate.h"
#include "core/database/DatabaseManager.h"

namespace {

// Returns null when there is no application delegate or it has no manager to give, so each command
// below tests the result before using it.
DatabaseManager* databases()
{
    const tukAppDelegate* app = tukAppDelegate::instance();
    return app != nullptr ? app->mDBManage() : nullptr;
}

} // namespace

void MainUIController::recordsManagement()
{
    if (mDatabasePane != nullptr)
        mDatabasePane->recordCellEndEditing();
    RecordsManagersDLG dialog;
    // When show() returns false the command ends here: nothing is redrawn and the database is not
    // marked as changed.
    if (!dialog.show())
        return;
    // openDatabaseFromPath posts the same notification with "selectDB" under this key; the text
    // lets an observer tell which command caused the redraw.
    TukNotificationCenter::post(kHuxReDrawTableNotification, QVariant::fromValue<QObject*>(this),
        {{QString::fromLatin1(TukNoteKey::object), QStringLiteral("recordsManagement")}});
    TukNotificationCenter::post(kHuxShowDatabasePaneNotification);
    TukNotificationCenter::post(kHuxUpdateDatabaseNotification, QVariant::fromValue<QObject*>(this));
    // 1 marks unsaved changes: openDatabaseFromPath sets 0 after a load, and askToSaveDatabase
    // asks the user only when the flag it reads is 1. Without this call the edited records could
    // be replaced with no question.
    if (DatabaseManager* manager = databases())
        manager->setSaved(1);
}

void MainUIController::editFieldName()
{
    if (mDatabasePane != nullptr)
        mDatabasePane->recordCellEndEditing();
    EditFieldNameDLG dialog;
    if (!dialog.show())
        return;
    // Renaming fields asks for the header to be redrawn, where recordsManagement asks for the
    // table; the remaining steps are the same, including the mark for unsaved changes.
    TukNotificationCenter::post(kHuxReDrawHeaderNotification);
    TukNotificationCenter::post(kHuxShowDatabasePaneNotification);
    TukNotificationCenter::post(kHuxUpdateDatabaseNotification, QVariant::fromValue<QObject*>(this));
    if (DatabaseManager* manager = databases())
        manager->setSaved(1);
}

void MainUIController::exportDatabase()
{
    if (mDatabasePane != nullptr)
        mDatabasePane->recordCellEndEditing();
    ExportFormatDLG dialog;
    if (!dialog.show())
        return;
    TukPanelRequest request;
    request.kind = TukPanelRequest::Save;
    request.title = TukLocalizedString("STR_CAP_SAVEAS");
    request.directory = TukComFunc::getPanelStartFolder(false);
    // The format is used only here, to choose the panel's file type: 1 gives csv, any other value
    // txt. The export call below receives the path and the title row choice, but not the format.
    request.fileTypes = {dialog.exportFormat() == 1 ? QStringLiteral("csv") : QStringLiteral("txt")};
    const TukPanelAnswer answer = TukFilePanel::run(request);
    if (answer.result != 1 || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return;
    DatabaseManager* manager = databases();
    const QByteArray path = answer.paths.first().toUtf8();
    // A missing manager counts as a failed export, and the alert then has no reason text.
    // Otherwise the reason comes from the manager that has just failed. The saved flag stays as it
    // was, since an export does not change the records.
    if (manager == nullptr || manager->exportDBforUTF8(path.constData(), nullptr, dialog.titleRow()) != TUK_OK)
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILESAVE",
            answer.paths.first(), manager != nullptr ? FileFailureText::forWrite(manager->writeFailure()) : QString());
}
