// The undo history is cleared only once a label has really replaced the current one, so a cancelled question
// or the printing branch never drops the modified state of the label still shown.
#include "app/shell/DocumentCommands.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/shell/UILabelManager.h"

#include <QFileInfo>

namespace {

// Commands that replace the label share one chain: commit pending edits, let UILabelManager settle
// the current label, run a dialog or open a path, then clear the undo state and post
// notifications. Dialogs and editing hooks are std::function members filled in from outside, and
// this helper skips an unset one. Paths from the panel and from outside meet in openChosenLabel,
// which settles the database before openLabelFromPath does the open. Printing files chosen in the
// panel leaves this chain without replacing the label.
void call(const std::function<void()>& f)
{
    if (f)
        f();
}

QString nameOfFile(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    // Only the last dot counts, so "a.b.vq" becomes "a.b".
    const qsizetype dot = file.lastIndexOf(u'.');
    // Covers both no dot (-1) and a leading dot (0): ".vq" stays ".vq" instead of becoming an
    // empty name.
    return dot <= 0 ? file : file.left(dot);
}

} // namespace

DocumentCommands& DocumentCommands::shared()
{
    // Made on the first call and shared from then on, so hooks set through one caller's reference
    // serve every other caller.
    static DocumentCommands commands;
    return commands;
}

void DocumentCommands::endEditing()
{
    call(endCellEditing);
    call(endTextEditing);
}

void DocumentCommands::requestNewLabel()
{
    endEditing();
    if (!UILabelManager::sharedManager()->checkAndSaveLabel())
        return;
    // The test for an unset dialog must come first, since calling an empty std::function throws.
    if (!newLabelDialog || newLabelDialog() != 1)
        return;
    // Cleared before the posts, so a listener that reads the undo state while handling them does
    // not find the old label's.
    TukDocumentState::clearUndo();
    TukNotificationCenter::post(kHuxWindowTitleNotification);
    TukNotificationCenter::post(kLabelNewNotification);
    TukNotificationCenter::post(kHuxUpdateSideViewNotification);
}

void DocumentCommands::requestOpenLabel()
{
    endEditing();
    UILabelManager* manager = UILabelManager::sharedManager();
    // Asked before the panel appears, so it also precedes the printing branch, where the label is
    // not replaced.
    if (!manager->checkAndSaveLabel())
        return;
    TukPanelRequest request;
    request.kind = TukPanelRequest::Open;
    request.fileTypes = {QStringLiteral("vq"), QStringLiteral("VQ")};
    request.fileTypeName = TukLocalizedString("STR_FILETYPE_LABEL");
    // Several files are useful for printing only; without the accessory ticked, just the first
    // path is opened.
    request.allowsMultiple = true;
    request.directory = TukComFunc::getLabelDirectoryPath();
    request.accessoryTitle = TukLocalizedString("STR_SELECTLABEL_PRINT");
    const TukPanelAnswer answer = TukFilePanel::run(request);
    // The empty check also protects paths.first() below, which must not be called on an empty
    // list.
    if (answer.result != 1 || answer.paths.isEmpty())
        return;
    if (answer.accessoryChecked) {
        showPrintDialog(answer.paths);
        return;
    }
    openChosenLabel(answer.paths.first());
}

bool DocumentCommands::openLabelDocument(const QString& path)
{
    // A file that is no label is refused before any save question about the label it would replace.
    if (!isLabelFilePath(path)) {
        refuseDocument(path);
        return false;
    }
    endEditing();
    if (!UILabelManager::sharedManager()->checkAndSaveLabel())
        return false;
    return openChosenLabel(path);
}

bool DocumentCommands::openChosenLabel(const QString& path)
{
    // Paths from the panel reach this test first here; those from openLabelDocument have already
    // passed it.
    if (!isLabelFilePath(path)) {
        refuseDocument(path);
        return false;
    }
    // Answers 1 and 3 stop the open before anything is loaded; any other value lets it go on.
    const int r = UILabelManager::sharedManager()->checkAndSaveDBForLabelOpen(path);
    if (r == 1 || r == 3)
        return false;
    return openLabelFromPath(path);
}

bool DocumentCommands::isLabelFilePath(const QString& path)
{
    return path.endsWith(QStringLiteral("vq"), Qt::CaseInsensitive);
}

void DocumentCommands::refuseDocument(const QString& path)
{
    // A device or a pipe is no label whatever its name: it is called what it is.
    QString why = FileFailureText::notRegularAt(path);
    // The more specific text wins; the general one is used only when notRegularAt has nothing to
    // say.
    if (why.isEmpty())
        why = FileFailureText::forLabel(LabelOpenFailure::NotALabel, 0);
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN", path, why);
}

bool DocumentCommands::openLabelFromPath(const QString& path)
{
    UILabelManager* manager = UILabelManager::sharedManager();
    // A failed open leaves before clearUndo, so the undo state is kept and no refresh is posted.
    if (!manager->openLabelWithPath(path, false))
        return false;
    TukDocumentState::clearUndo();
    TukNotificationCenter::post(kHuxWindowTitleNotification);
    TukNotificationCenter::post(kLabelLoadNotification);
    TukNotificationCenter::post(kHuxUpdateSideViewNotification);
    // The pane is shown only with a connected database, but the database update below is posted
    // either way.
    if (manager->checkDatabaseConnect())
        TukNotificationCenter::post(kHuxShowDatabasePaneNotification);
    TukNotificationCenter::post(kHuxUpdateDatabaseNotification);
    manager->selectStoredRecord();
    // Without the hook an invalid QVariant is posted, so listeners still get the notification.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectSelectionNotification),
        selectedObjectUUID ? selectedObjectUUID() : QVariant());
    // Reached only after a successful open, so a failed path is not recorded. "/labels/Shop.vq" is
    // passed as the name "Shop" with its full path.
    manager->recordRecentLabel(nameOfFile(path), path);
    return true;
}

int DocumentCommands::labelSave()
{
    endEditing();
    return UILabelManager::sharedManager()->saveLabel();
}

int DocumentCommands::labelSaveAs()
{
    endEditing();
    return UILabelManager::sharedManager()->saveAsLabel();
}

int DocumentCommands::showUseTemplateDialog()
{
    endEditing();
    UILabelManager* manager = UILabelManager::sharedManager();
    if (!manager->checkAndSaveLabel())
        return 0;
    const int answer = applyTemplateDialog ? applyTemplateDialog() : 0;
    // Any answer but 1 goes back unchanged, before the undo state is touched.
    if (answer != 1)
        return answer;
    TukDocumentState::clearUndo();
    call(updateNavigationView);
    TukNotificationCenter::post(kHuxWindowTitleNotification);
    TukNotificationCenter::post(kLabelLoadNotification);
    TukNotificationCenter::post(kHuxUpdateSideViewNotification);
    if (manager->checkDatabaseConnect())
        TukNotificationCenter::post(kHuxShowDatabasePaneNotification);
    TukNotificationCenter::post(kHuxUpdateDatabaseNotification);
    return answer;
}

int DocumentCommands::showLabelPropertyDialog()
{
    call(endTextEditing);
    const int answer = labelPropertyDialog ? labelPropertyDialog() : 0;
    // The same label stays open, so the undo state is kept and only an update is posted.
    if (answer == 1)
        TukNotificationCenter::post(kLabelUpdateNotification);
    return answer;
}

int DocumentCommands::showPrintDialog(const QStringList& files)
{
    endEditing();
    const int answer = printDialog ? printDialog(files) : 0;
    if (answer != 1)
        return answer;
    DocumentLink& link = UILabelManager::sharedManager()->link();
    // Read once, after the dialog was accepted, so all files in this run share the same printer,
    // copies and margin.
    const DocPrintSettings settings = link.printSettings();
    const auto info = [&settings](int density, int mode) {
        return QVariantMap{{TukNoteKey::PrinterURI, settings.printer}, {TukNoteKey::LabelMadeType, settings.labelMade},
            {TukNoteKey::PrintCopies, settings.copies}, {TukNoteKey::PrintMargin, settings.margin},
            {TukNoteKey::PrintDensity, density}, {TukNoteKey::PrintMode, mode}};
    };
    const QString name = QString::fromLatin1(kLabelPrintNotification);
    // No files means the current label: one post with mode 1 and no file path. Otherwise each file
    // gets its own post with mode 2 and its path.
    if (files.isEmpty()) {
        TukNotificationCenter::defaultCenter().postNotification(name, QVariant(), info(settings.density, 1));
        return answer;
    }
    for (const QString& path : files) {
        // A density given for the file beats the general setting: with a setting of 10, a file
        // answering 8 prints at 8, and one without a value at 10.
        QVariantMap userInfo = info(link.labelFileDensity(path).value_or(settings.density), 2);
        userInfo.insert(TukNoteKey::PrintFilePath, path);
        TukNotificationCenter::defaultCenter().postNotification(name, QVariant(), userInfo);
    }
    return answer;
}
