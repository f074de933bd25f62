// The database, option and help commands that need no dialog of their own: open, save and save as of the
// database, adding a label type and the help pages. A failure shows its message and leaves the
// current database and the installed label types as they were.
#include "app/shell/MainUIController.h"

#include "app/base/DocumentLink.h"
#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/panes/DatabasePane.h"
#include "app/shell/TukHelpWindow.h"
#include "app/shell/TukWorkspace.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FileManager.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <QDir>

namespace {

void roadErrorAlert(const char* key)
{
    TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", key, 0);
}

} // namespace

void MainUIController::endCellEditing()
{
    if (mDatabasePane != nullptr)
        mDatabasePane->recordCellEndEditing();
}

bool MainUIController::askToSaveDatabase()
{
    UILabelManager* manager = UILabelManager::sharedManager();
    if (manager->link().getSaved() != 1)
        return true;
    const int answer = TukUIAlert::showInfoAlertFromKey3(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_DBSAVED");
    if (answer == 0)
        return false;
    // A save that was cancelled or failed ends the command: going on would drop the unsaved records.
    return answer != 1 || manager->saveDatabaseProcess() != 0;
}

void MainUIController::selectDatabase()
{
    endCellEditing();
    if (!askToSaveDatabase())
        return;
    TukPanelRequest request;
    request.kind = TukPanelRequest::Open;
    request.fileTypes = {QStringLiteral("vqdb")};
    request.directory = QDir(TukComFunc::getLabelDirectoryPath()).filePath(QStringLiteral("Database"));
    const TukPanelAnswer answer = TukFilePanel::run(request);
    if (answer.result == 1 && !answer.paths.isEmpty())
        openDatabaseFromPath(answer.paths.first());
}

bool MainUIController::openDatabaseFromPath(const QString& path)
{
    endCellEditing();
    DatabaseManager* databases = DatabaseManager::GetInstance();
    const QByteArray file = path.toUtf8();
    DatabaseReadNote note;
    if (databases == nullptr || path.isEmpty() || databases->load(file.constData(), &note) != TUK_OK) {
        switch (note.refusal) {
        case DatabaseReadNote::Refusal::TooLarge:
            roadErrorAlert(TUK_KEY("MESS_ERR_DBFILESIZE"));
            break;
        case DatabaseReadNote::Refusal::TooManyRecords:
            roadErrorAlert(TUK_KEY("MESS_ERR_MAXRECORD_OPEN"));
            break;
        case DatabaseReadNote::Refusal::Damaged:
            TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_DBDAMAGED",
                path, TukLocalizedString(TUK_KEY("MESS_DO_DBDAMAGED")));
            break;
        case DatabaseReadNote::Refusal::NotDatabase:
            TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN",
                path, TukLocalizedString(TUK_KEY("MESS_WHY_NOTDATABASE")));
            break;
        case DatabaseReadNote::Refusal::None:
            TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN", path,
                FileFailureText::forReadAt(path, note.openError));
            break;
        }
        return false;
    }
    if (note.cut)
        roadErrorAlert(TUK_KEY("MESS_ERR_MAXIMPORTLENGTH"));
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxReDrawTableNotification),
        QVariant::fromValue<QObject*>(this), QVariantMap{{TukNoteKey::object, QStringLiteral("selectDB")}});
    databases->setSaved(0);
    if (tukAppDelegate* app = tukAppDelegate::instance(); app != nullptr && !app->mShowDatabasePane())
        app->setMShowDatabasePane(true);
    showDView();
    return true;
}

void MainUIController::saveDatabase()
{
    endCellEditing();
    UILabelManager::sharedManager()->saveDatabaseProcess();
}

void MainUIController::saveAsDatabase()
{
    endCellEditing();
    UILabelManager::sharedManager()->saveAsDatabaseProcess();
}

void MainUIController::optionAddLabelType()
{
    TukPanelRequest request;
    request.kind = TukPanelRequest::Open;
    request.fileTypes = {QStringLiteral("vqd")};
    request.directory = TukComFunc::getPanelStartFolder(true);
    const TukPanelAnswer answer = TukFilePanel::run(request);
    if (answer.result != 1 || answer.paths.isEmpty())
        return;
    AppSettingManager* settings = AppSettingManager::GetInstance();
    QByteArray file = answer.paths.first().toUtf8();
    char* path = file.data();
    FileReason failed;
    if (settings == nullptr || settings->addLabelTypeFile(path, 1, &failed) != TUK_OK) {
        // Read but refused (its paper or margins leave no label, a table cut short): damaged, not unreadable.
        QString why;
        if (failed.known())
            why = FileFailureText::forReadAt(answer.paths.first(), failed.error());
        else if (!TUKLabelType::hasVQDName(path))
            why = TukLocalizedString(TUK_KEY("MESS_WHY_TYPENAME"));
        else if (!TUKLabelType::isVQDFile(path))
            why = FileFailureText::forRead(FileReason::kBadPackage);
        else
            why = TukLocalizedString(TUK_KEY("MESS_WHY_TYPEDAMAGED"));
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN",
            answer.paths.first(), why);
    }
}

void MainUIController::openHelpPage(const QString& page)
{
    // The help pages are ours, installed with the resources, and open in the desktop's viewer; a desktop
    // without one (no xdg-open) gets them in our own help window.
    const QString path = TukBundle::mainBundle().resourcePath(QStringLiteral("help/") + page + QStringLiteral(".htm"));
    if (!TukWorkspace::openFile(path) && !TukHelpWindow::showPage(path, window()))
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN", path);
}

void MainUIController::helpTopics()
{
    openHelpPage(QStringLiteral("index"));
}

void MainUIController::helpOrderLabel()
{
    openHelpPage(QStringLiteral("Introduction"));
}

// The toolbar's Help button opens the web site, not the help pages.
void MainUIController::requestHelp()
{
    endTextEditing();
    helpWEBSite();
}
