// The option and help commands of the main window that run the small dialogs: settings, backup, restore,
// version and the maker's web site; and the dialogs bound to the New and Label Property commands.
#include "app/shell/MainUIController.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/dialogs/ApplyTemlpateLabelDLG.h"
#include "app/dialogs/LabelPropertyDLG.h"
#include "app/dialogs/NUZWebsiteMessDLG.h"
#include "app/dialogs/NewLabelDLG.h"
#include "app/dialogs/RestoreBackupDLG.h"
#include "app/dialogs/SettingDLG.h"
#include "app/dialogs/VersionDLG.h"
#include "app/panes/NavigationPane.h"
#include "app/print/PrintDLG.h"
#include "app/shell/DocumentCommands.h"
#include "app/shell/TukWorkspace.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"
#include "core/backup/BackupRestore.h"
#include "core/settings/AppSettingManager.h"

#include <QUrl>

#include <string>

namespace {

// A package entry that restoring would turn into something it never was (a link into a plain file).
void showRestoreRefusal(const QString& entry)
{
    TukUIAlert::showAlertFromKeyWithArgument(TukAlertRequest::Critical, &TukBundle::mainBundle(), "MESS_CHECK",
        TUK_KEY("MESS_ERR_RESTORELINK"), entry);
}

AppSettingManager* settings()
{
    tukAppDelegate* app = tukAppDelegate::instance();
    return app != nullptr ? app->mSettingManage() : nullptr;
}

// The package path of a backup or restore panel; empty when the panel was cancelled.
QString choosePackage(TukPanelRequest::Kind kind)
{
    TukPanelRequest request;
    request.kind = kind;
    if (kind == TukPanelRequest::Save)
        request.title = TukLocalizedString("STR_CAP_SAVEAS");
    request.directory = TukComFunc::getPanelStartFolder(true);
    request.fileTypes = {QStringLiteral("vqbk")};
    const TukPanelAnswer answer = TukFilePanel::run(request);
    return answer.result == 1 && !answer.paths.isEmpty() ? answer.paths.first() : QString();
}

BACKUPRESTOREFLAGS chosenParts(const RestoreBackupDLG& dialog)
{
    return static_cast<BACKUPRESTOREFLAGS>(dialog.flags());
}

} // namespace

void MainUIController::bindDialogCommands()
{
    DocumentCommands& commands = DocumentCommands::shared();
    // The neighbours the document commands refresh: the recent lists and the canvas's selection.
    commands.updateNavigationView = [this] {
        if (mNavigationPane != nullptr)
            mNavigationPane->updateNavigationView();
    };
    commands.selectedObjectUUID = [this] {
        QVariantList ids;
        for (const QByteArray& id : selection())
            ids.append(id);
        return QVariant(ids);
    };
    commands.newLabelDialog = [] {
        NewLabelDLG dialog;
        return dialog.show() ? 1 : 0;
    };
    commands.applyTemplateDialog = [] {
        ApplyTemlpateLabelDLG dialog;
        return dialog.show() ? 1 : 0;
    };
    commands.labelPropertyDialog = [] {
        LabelPropertyDLG dialog;
        return dialog.show() ? 1 : 0;
    };
    commands.printDialog = [](const QStringList& files) {
        PrintDLG dialog;
        return dialog.show(files) ? 1 : 0;
    };
}

void MainUIController::showVersion()
{
    VersionDLG dialog;
    dialog.show();
}

void MainUIController::optionSetting()
{
    SettingDLG dialog;
    if (!dialog.show())
        return;
    if (mNavigationPane != nullptr)
        mNavigationPane->updateNavigationView();
    TukNotificationCenter::post(kHuxUpdateSideViewNotification);
}

void MainUIController::optionBackup()
{
    endTextEditing();
    if (!UILabelManager::sharedManager()->checkAndSaveLabelAndDB())
        return;
    const QString path = choosePackage(TukPanelRequest::Save);
    if (path.isEmpty())
        return;
    RestoreBackupDLG dialog;
    if (!dialog.show(1, path))
        return;
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(path);
    char* file = bytes.data();
    FileReason why;
    if (BackupRestore::backupSettingsData(file, chosenParts(dialog), 1, &why) != TUK_OK)
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILESAVE", path,
            FileFailureText::forWrite(why));
}

void MainUIController::optionRestor()
{
    endTextEditing();
    if (!UILabelManager::sharedManager()->checkAndSaveLabelAndDB())
        return;
    const QString path = choosePackage(TukPanelRequest::Open);
    if (path.isEmpty())
        return;
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(path);
    char* file = bytes.data();
    FileReason unread;
    if (BackupRestore::getBackupFlags(file, &unread) == 0) {
        // A file that reads as a package, but not as a backup, is some other kind of file.
        TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN", path,
            FileFailureText::forReadAt(path, unread.known() ? unread.error() : FileReason::kBadPackage));
        return;
    }
    RestoreBackupDLG dialog;
    if (!dialog.show(0, path))
        return;
    std::string refused;
    FileReason failed;
    if (BackupRestore::restoreSettingsData(file, chosenParts(dialog), 1, &refused, &failed) != TUK_OK) {
        // Only what was found in the package is told here: a system error of this step may come from writing
        // the settings folder, which is not the file named.
        const int error = failed.error();
        QString why;
        if (error == FileReason::kNameOutside)
            why = TukLocalizedString(TUK_KEY("MESS_WHY_BACKUPOUTSIDE"));
        else if (error < 0)
            why = FileFailureText::forRead(error);
        if (!refused.empty())
            showRestoreRefusal(QString::fromUtf8(refused));
        else
            TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN", path,
                why);
        return;
    }
    // The label on the window is not replaced: what the user chose not to save stays unsaved.
    TukComFunc::allRemoveUndo();
    TukNotificationCenter::post(kHuxWindowTitleNotification);
    TukNotificationCenter::post(kLabelLoadNotification);
    TukNotificationCenter::post(kHuxUpdateSideViewNotification);
    TukNotificationCenter::post(kHuxUpdateDatabaseNotification);
    if (mNavigationPane != nullptr)
        mNavigationPane->updateNavigationView();
    if (AppSettingManager* s = settings())
        s->updateDBTemplateList();
}

void MainUIController::helpWEBSite()
{
    AppSettingManager* s = settings();
    if (s == nullptr)
        return;
    const QUrl site(TukBundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("NUZWebSiteURL")));
    if (s->getDontShowMsgInFutureFlg() != 0) {
        TukWorkspace::openURL(site);
        return;
    }
    NUZWebsiteMessDLG dialog;
    if (!dialog.show())
        return;
    s->setDontShowMsgInFutureFlg(dialog.getNoDisplayValue());
    TukWorkspace::openURL(site);
}
