// The main window's commands that make or find a database: a new one from a database template, the import of a
// CSV or text file, adding and deleting the user's database templates, and the search in a folder.
#include "app/shell/MainUIController.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/dialogs/AddDBTemplateDLG.h"
#include "app/dialogs/DBConnectDLG.h"
#include "app/dialogs/DBSearchDLG.h"
#include "app/dialogs/DelDBTemplateDLG.h"
#include "app/dialogs/SelDBTemplateDLG.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"

// Ends only a cell edit before the shared path below, while requestDatabase ends a text edit as
// well.
void MainUIController::createDatabase()
{
    endCellEditing();
    createDatabaseFromSelDBTemplate();
}

void MainUIController::requestDatabase()
{
    endCellEditing();
    endTextEditing();
    createDatabaseFromSelDBTemplate();
}

// The dialog is reached only once the open database has been dealt with, and notices go out only
// after the dialog is confirmed, so a cancel redraws nothing.
void MainUIController::createDatabaseFromSelDBTemplate()
{
    UILabelManager* manager = UILabelManager::sharedManager();
    // Answers 1 and 3 abandon the command. Answer 2 goes on after setting the link's saved state
    // to 0, and any other answer goes on with that state untouched.
    switch (manager->checkAndSaveDB(false)) {
    case 1:
    case 3:
        return;
    case 2:
        manager->link().setSaved(0);
        break;
    default:
        break;
    }
    SelDBTemplateDLG dialog;
    if (!dialog.show())
        return;
    // The object entry names what caused the redraw: "DBTemplate" here, "importDB" after an
    // import.
    TukNotificationCenter::post(kHuxReDrawTableNotification, QVariant::fromValue<QObject*>(this),
        {{QString::fromLatin1(TukNoteKey::object), QStringLiteral("DBTemplate")}});
    // The setting is written only while the pane is off, so a pane already shown causes no second
    // change.
    if (tukAppDelegate* app = tukAppDelegate::instance(); app != nullptr && !app->mShowDatabasePane())
        app->setMShowDatabasePane(true);
    showDView();
}

void MainUIController::importDatabase()
{
    TukPanelRequest request;
    request.kind = TukPanelRequest::Open;
    request.fileTypes = {QStringLiteral("txt"), QStringLiteral("csv")};
    request.directory = TukComFunc::getPanelStartFolder(true);
    endCellEditing();
    // The user is asked before the file panel opens, so a refusal ends the command without a file
    // being chosen.
    if (!askToSaveDatabase())
        return;
    const TukPanelAnswer answer = TukFilePanel::run(request);
    // Result 1 with at least one path counts as a choice. Only the first path is imported.
    if (answer.result == 1 && !answer.paths.isEmpty())
        showDBConnectDLG(answer.paths.first());
}

// Returns true only when the dialog is confirmed. The path must be set before the dialog is shown,
// and a cancel posts none of the four notices.
bool MainUIController::showDBConnectDLG(const QString& path)
{
    DBConnectDLG dialog;
    dialog.setImportDBPath(path);
    if (!dialog.show())
        return false;
    TukNotificationCenter::post(kHuxReDrawTableNotification, QVariant::fromValue<QObject*>(this),
        {{QString::fromLatin1(TukNoteKey::object), QStringLiteral("importDB")}});
    TukNotificationCenter::post(kHuxShowDatabasePaneNotification);
    TukNotificationCenter::post(kHuxUpdateDatabaseNotification);
    TukNotificationCenter::post(kLabelUpdateNotification);
    return true;
}

void MainUIController::databaseTemplateRegistration()
{
    endCellEditing();
    AddDBTemplateDLG dialog;
    dialog.show();
}

void MainUIController::databaseTemplateDelete()
{
    endCellEditing();
    DelDBTemplateDLG dialog;
    dialog.show();
}

void MainUIController::searchDatabase()
{
    endCellEditing();
    // As with the import, the question about the open database comes before the dialog, and the
    // pane is asked for only after a confirmed search.
    if (!askToSaveDatabase())
        return;
    DBSearchDLG dialog;
    if (dialog.show())
        TukNotificationCenter::post(kHuxShowDatabasePaneNotification);
}
