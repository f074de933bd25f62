// A name already listed is written over only after the user agrees; a failed save keeps the dialog open.
#include "app/dialogs/AddDBTemplateDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/charTextField.h"
#include "core/database/DatabaseManager.h"
#include "core/label/TUKTemplateList.h"
#include "core/settings/AppSettingManager.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

// Asks for a name and saves a database template under it. Each edit of the field runs
// controlTextDidChange, which sets whether OK can be pressed; ok() then tests the conditions
// again, settles a name clash, saves, has the settings update their list and hands over to the
// base class. Every early return in ok() skips that last call.
AddDBTemplateDLG::AddDBTemplateDLG()
{
    buildUi();
    awakeFromNib();
}

void AddDBTemplateDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("AddDBTemplateDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* row = new QHBoxLayout;
    mTitle = new QLabel(sWindow);
    mTitle->setObjectName(QStringLiteral("title"));
    mTemplateDBName = new charTextField(sWindow);
    mTemplateDBName->setObjectName(QStringLiteral("templateDBName"));
    mTemplateDBName->setMaxChar(kMaxNameLength);
    mTemplateDBName->setUseDidChange(true);
    mTemplateDBName->setMinimumWidth(260);
    row->addWidget(mTitle);
    row->addWidget(mTemplateDBName, 1);
    column->addLayout(row);
    column->addSpacing(12);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    // Connected after the button row is made, since the slot uses okButton.
    connect(mTemplateDBName, &QLineEdit::textChanged, this, &AddDBTemplateDLG::controlTextDidChange);
}

void AddDBTemplateDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_ADDDBTEMPLATE"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mTitle->setText(TukLocalizedString("STR_DBTEMPLATENAME_TITLE"));
}

void AddDBTemplateDLG::initControls()
{
    // No textChanged has come from the empty field yet, so the button is switched off here.
    okButton->setEnabled(false);
}

bool AddDBTemplateDLG::listIsFull() const
{
    const std::vector<TUKTemplateList>* list =
        mSettingManage != nullptr ? mSettingManage->getDBTemplateListRef() : nullptr;
    // A missing manager or list counts as not full. With kMaxTemplates at 99, a list of 98 still
    // has room and one of 99 does not.
    return list != nullptr && list->size() >= static_cast<std::size_t>(kMaxTemplates);
}

void AddDBTemplateDLG::controlTextDidChange()
{
    okButton->setEnabled(!listIsFull() && !mTemplateDBName->text().isEmpty());
}

void AddDBTemplateDLG::ok()
{
    const QString name = mTemplateDBName->text();
    // A slot can be called without the button, so its conditions are tested here too. The length
    // counts UTF-16 units, not UTF-8 bytes.
    if (name.isEmpty() || name.size() > kMaxNameLength || listIsFull() || mDBManage == nullptr)
        return;
    QByteArray utf8 = name.toUtf8();
    std::string existing;
    // Points into utf8's own buffer, which the save reads as well, so utf8 must outlive both
    // calls.
    char* asked = utf8.data();
    if (TUKTemplateList::templateNameExists(asked, HUXFILETYPE_DATABASE_TEMPLATE, &existing) == TUK_ERR_EXISTS) {
        const QByteArray question = mNSBundle->localizedString(QStringLiteral("MESS_OVERWRITE")).arg(name).toUtf8();
        // Any answer but 1 returns with nothing saved and the typed name still in the field.
        if (TukUIAlert::showInfoAlertFromKey2(mNSBundle, "MESS_CHECK", question.constData(), 1) != 1)
            return;
    }
    if (mDBManage->saveTemplate(utf8.constData(), nullptr) != TUK_OK) {
        TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILESAVE", QString(),
            FileFailureText::forWrite(mDBManage->writeFailure()));
        return;
    }
    // Reached only after a successful save; without a settings manager the update is skipped and
    // the base ok() still runs.
    if (mSettingManage != nullptr)
        mSettingManage->updateDBTemplateList();
    SubDialogBase::ok();
}
