// A template that does not read is left out of the choice; one that fails to load at OK is reported and the
// dialog answers NO, so the current database stays as it was.
#include "app/dialogs/SelDBTemplateDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukUIAlert.h"
#include "core/database/DatabaseManager.h"
#include "core/settings/AppSettingManager.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// Offers the database templates that can be read and loads the chosen one. setControlValues()
// tries each template on a scratch database, which gives the name to show and proves that the file
// reads; each entry keeps its path as item data. ok() takes that path and loads again, this time
// without a scratch database as the target. Files that fail the trial are gathered and reported in
// one alert after the list is filled.
SelDBTemplateDLG::SelDBTemplateDLG()
{
    buildUi();
    awakeFromNib();
}

void SelDBTemplateDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("SelDBTemplateDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* row = new QHBoxLayout;
    mTitle = new QLabel(sWindow);
    mTitle->setObjectName(QStringLiteral("title"));
    mTemplateDBPopup = new QComboBox(sWindow);
    mTemplateDBPopup->setObjectName(QStringLiteral("templateDBPopup"));
    mTemplateDBPopup->setMinimumWidth(240);
    row->addWidget(mTitle);
    row->addWidget(mTemplateDBPopup, 1);
    column->addLayout(row);
    column->addSpacing(12);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
}

void SelDBTemplateDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_SELDBTEMPLATE"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mTitle->setText(TukLocalizedString("STR_DBTEMPLATE_TITLE"));
}

void SelDBTemplateDLG::setControlValues()
{
    mTemplateDBPopup->clear();
    std::vector<TUKTemplateList>* list = mSettingManage != nullptr ? mSettingManage->getDBTemplateListRef() : nullptr;
    // Without the template list or the database manager the popup stays empty.
    if (list == nullptr || mDBManage == nullptr)
        return;
    QStringList unread;
    QString folder;
    for (TUKTemplateList& entry : *list) {
        Database* scratch = nullptr;
        mDBManage->create(nullptr, &scratch);
        // Takes ownership of the scratch database, so each way out of this round, the continue
        // lines included, frees it.
        const std::unique_ptr<Database> loaded(scratch);
        if (loaded == nullptr)
            continue;
        if (entry.getFilePath() == nullptr || *entry.getFilePath() == '\0')
            continue; // no file behind it to name
        DatabaseReadNote note;
        if (mDBManage->load(entry.getFilePath(), loaded.get(), &note) != TUK_OK) {
            // Left out of the list, but named: a pipe or a damaged file in a template's place is not passed over.
            const QString path = QString::fromUtf8(entry.getFilePath());
            // The alert names one folder, that of the last unread template; the lines in unread
            // describe the files one by one.
            folder = QFileInfo(path).path();
            // A non-zero openError means the file could not be opened and gives the reason; with 0
            // the file did open but its content was not accepted.
            unread << FileFailureText::forUnreadFileAt(path, note.openError != 0
                    ? FileFailureText::forReadAt(path, note.openError)
                    : TukLocalizedString(TUK_KEY("MESS_WHY_UNREADDAMAGED")));
            continue;
        }
        const QString name = TukComFunc::getNSStringFromLPTSTR(loaded->getDbName());
        const QString path = QString::fromUtf8(entry.getFilePath());
        const QString templateName = QString::fromUtf8(entry.getTemplateName());
        // The built-in templates go to the top and have their names translated; user templates are
        // appended under the database name as stored. For General, Address and a user's A in that
        // order, General is put at 0 and selected, then Address pushes it to 1. The selection
        // moves with its item, so the popup reads Address, General, A with General still selected.
        if (templateName == QLatin1String("DefaultGeneral")) {
            mTemplateDBPopup->insertItem(0, mNSBundle->localizedString(name), path);
            mTemplateDBPopup->setCurrentIndex(0);
        } else if (templateName == QLatin1String("DefaultAddress")) {
            mTemplateDBPopup->insertItem(0, mNSBundle->localizedString(name), path);
        } else {
            mTemplateDBPopup->addItem(name, path);
        }
    }
    // With no readable template there is nothing to load, so OK is disabled.
    okButton->setEnabled(mTemplateDBPopup->count() > 0);
    if (!unread.isEmpty()) {
        unread << TukLocalizedString(TUK_KEY("MESS_WHY_DBTEMPLATESUNREAD"));
        TukUIAlert::showCriticalAlertFromKeyForFolder(mNSBundle, "MESS_CHECK", "MESS_ERR_DBTEMPLATESUNREAD", folder,
            unread);
    }
}

void SelDBTemplateDLG::ok()
{
    const QByteArray path = mTemplateDBPopup->currentData().toString().toUtf8();
    DatabaseReadNote note;
    // The tests run from left to right, so load() is not called without a manager or a path. The
    // path is empty when the popup has no current entry.
    if (mDBManage == nullptr || path.isEmpty() || mDBManage->load(path.constData(), &note) != TUK_OK) {
        TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILEOPEN",
            mTemplateDBPopup->currentData().toString(),
            FileFailureText::forReadAt(mTemplateDBPopup->currentData().toString(), note.openError));
        // Ends the dialog with the negative answer; the return then keeps SubDialogBase::ok() from
        // turning it into a positive one.
        cancel();
        return;
    }
    SubDialogBase::ok();
}
