// The choices start as chosen and the boxes ticked, so a backup offers every part until the user unticks one.
#include "app/dialogs/RestoreBackupDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "core/backup/BackupRestore.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets the user tick the parts of a backup and hands the ticks back as one flag word. kParts ties
// a part index to its box, its text and its flag, and the loops here run over that index. In
// restore mode show() has the package read first, and the flags found there decide which boxes can
// be ticked; in backup mode the boxes stay as they are. A click copies the box into its choice
// field, from which the state of OK and flags() are worked out.
struct Part {
    const char* name;
    const char* key;
    unsigned int flag;
};

// The order is shared with choice() and flags(), whose arrays list the five fields by the same
// index; a row moved here alone would pair a box with another part's field.
const Part kParts[RestoreBackupDLG::kPartCount] = {
    {"templateChk", TUK_KEY("STR_RESTROEBACKUP_TEMPLATE"), BACKUPRESTOREFLAGS_TEMPLATE},
    {"fieldListChk", TUK_KEY("STR_RESTROEBACKUP_FIELDLIST"), BACKUPRESTOREFLAGS_DATABASE},
    {"addressChk", TUK_KEY("STR_RESTROEBACKUP_ADDRESS"), BACKUPRESTOREFLAGS_RETURNADDRESS},
    {"appSettingChk", TUK_KEY("STR_RESTROEBACKUP_APPSETTING"), BACKUPRESTOREFLAGS_PREFERENCES},
    {"labelTypeChk", TUK_KEY("STR_RESTROEBACKUP_LABELTYPE"), BACKUPRESTOREFLAGS_LABELTYPE},
};

} // namespace

RestoreBackupDLG::RestoreBackupDLG()
{
    buildUi();
    awakeFromNib();
}

void RestoreBackupDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("RestoreBackupDLG"));
    auto* column = new QVBoxLayout(sWindow);
    for (int part = 0; part < kPartCount; ++part) {
        mChecks[part] = new QCheckBox(sWindow);
        mChecks[part]->setObjectName(QString::fromLatin1(kParts[part].name));
        mChecks[part]->setChecked(true);
        column->addWidget(mChecks[part]);
        // clicked comes from the user, not from setChecked(), so setControlValues() has to write
        // the choices itself.
        connect(mChecks[part], &QCheckBox::clicked, this, [this, part] { requestCheck(part); });
    }
    column->addSpacing(8);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    sWindow->setMinimumWidth(300);
}

std::int8_t& RestoreBackupDLG::choice(int part)
{
    std::int8_t* choices[kPartCount] = {&mTemplate_, &mFieldList_, &mAddress_, &mAppSetting_, &mLabelType_};
    return *choices[part];
}

void RestoreBackupDLG::setControlString()
{
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    for (int part = 0; part < kPartCount; ++part)
        mChecks[part]->setText(TukBundle::mainBundle().localizedString(QString::fromLatin1(kParts[part].key)));
}

bool RestoreBackupDLG::show(int mode, const QString& filePath)
{
    mSelOK = false;
    mBackUPMode = static_cast<std::int8_t>(mode);
    initControls();
    setControlValues(filePath);
    // Runs after setControlValues(), since a package with none of the parts must open with OK
    // disabled.
    enableDisable();
    setupWindow();
    runWindow();
    return mSelOK;
}

void RestoreBackupDLG::initControls()
{
    sWindow->setWindowTitle(TukLocalizedString(mBackUPMode == 1 ? "STR_CAP_BACKUP" : "STR_CAP_RESTORE"));
}

void RestoreBackupDLG::setControlValues(const QString& filePath)
{
    if (mBackUPMode == 1)
        return;
    QByteArray path = TukComFunc::getLPTSTRFromNSString(filePath);
    // text points into the buffer of path, so path has to stay alive until the flags are read.
    char* text = path.data();
    const int held = BackupRestore::getBackupFlags(text);
    for (int part = 0; part < kPartCount; ++part) {
        // With the flag values 1, 2, 4, 8 and 16, a result of 5 (1 + 4) leaves the template and
        // address boxes ticked and usable, the other three unticked and disabled.
        const bool inPackage = (static_cast<unsigned int>(held) & kParts[part].flag) != 0;
        choice(part) = inPackage ? 1 : 0;
        mChecks[part]->setEnabled(inPackage);
        mChecks[part]->setChecked(inPackage);
    }
}

void RestoreBackupDLG::requestCheck(int part)
{
    choice(part) = mChecks[part]->isChecked() ? 1 : 0;
    enableDisable();
}

void RestoreBackupDLG::enableDisable()
{
    bool any = false;
    for (int part = 0; part < kPartCount; ++part)
        any = any || choice(part) == 1;
    okButton->setEnabled(any);
}

unsigned int RestoreBackupDLG::flags() const
{
    const std::int8_t choices[kPartCount] = {mTemplate_, mFieldList_, mAddress_, mAppSetting_, mLabelType_};
    unsigned int result = 0;
    for (int part = 0; part < kPartCount; ++part)
        if (choices[part] == 1)
            result |= kParts[part].flag;
    return result;
}

void RestoreBackupDLG::ok()
{
    // Read again from the boxes, because the setters change a choice field without touching its
    // box; flags() then matches what was on screen.
    for (int part = 0; part < kPartCount; ++part)
        choice(part) = mChecks[part]->isChecked() ? 1 : 0;
    SubDialogBase::ok();
}
