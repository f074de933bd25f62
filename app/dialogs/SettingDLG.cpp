// The two POSTNET boxes are kept hidden: they carry their flags through unchanged.
#include "app/dialogs/SettingDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "core/settings/AppSettingManager.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the stored option flags as check boxes and writes them back on OK. show() hides two of the
// boxes and loads all four from the settings before the window runs; ok() builds a complete new
// set of flags from the boxes and hands it over at once. The hidden boxes work as storage between
// these two steps, so loading has to come before OK.
QCheckBox* checkBox(QWidget* window, QVBoxLayout* column, const char* name)
{
    auto* box = new QCheckBox(window);
    box->setObjectName(QString::fromLatin1(name));
    column->addWidget(box);
    return box;
}

std::uint8_t state(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

} // namespace

SettingDLG::SettingDLG()
{
    buildUi();
    awakeFromNib();
}

void SettingDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("SettingDLG"));
    auto* column = new QVBoxLayout(sWindow);
    mFitReductionMessChk = checkBox(sWindow, column, "fitReductionMessChk");
    mFitReductionSoundChk = checkBox(sWindow, column, "fitReductionSoundChk");
    mWarnEnable5DPOSTNETChk = checkBox(sWindow, column, "warnEnable5DPOSTNETChk");
    mPrint5DPOSTNETChk = checkBox(sWindow, column, "print5DPOSTNETChk");
    column->addSpacing(8);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
}

void SettingDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_SETTING"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mFitReductionMessChk->setText(TukLocalizedString("STR_FITREDUCTIN_MESS"));
    mFitReductionSoundChk->setText(TukLocalizedString("STR_FITREDUCTIN_SOUND"));
    mWarnEnable5DPOSTNETChk->setText(TukLocalizedString("STR_ENABLE5DPOSTNET"));
    mPrint5DPOSTNETChk->setText(TukLocalizedString("STR_PRINT5DPOSTNET"));
}

bool SettingDLG::show()
{
    mSelOK = false;
    initControls();
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}

// Hiding a box does not change its checked state, so ok() can still read it.
void SettingDLG::initControls()
{
    mWarnEnable5DPOSTNETChk->hide();
    mPrint5DPOSTNETChk->hide();
}

void SettingDLG::setControlValues()
{
    // With no settings manager the boxes keep their present state, and ok() stores nothing.
    if (mSettingManage == nullptr)
        return;
    const tagTUKSettingDialogInfo* info = mSettingManage->getSettingDialogInfo();
    // Any value other than 0 ticks the box, while ok() writes only 0 or 1; a stored 2 would come
    // back as 1.
    mFitReductionMessChk->setChecked(info->isEnableFitAlertMsg != 0);
    mFitReductionSoundChk->setChecked(info->isEnableFitAlertSound != 0);
    mWarnEnable5DPOSTNETChk->setChecked(info->isEnable5POSTNETAlert != 0);
    mPrint5DPOSTNETChk->setChecked(info->isEnableAllow5POSTNET != 0);
}

void SettingDLG::ok()
{
    if (mSettingManage != nullptr) {
        // The stored set is replaced as a whole, so each flag has to be filled in here. One added
        // to the structure later needs its own line, even if it has no box.
        tagTUKSettingDialogInfo info;
        info.isEnableFitAlertMsg = state(mFitReductionMessChk);
        info.isEnableFitAlertSound = state(mFitReductionSoundChk);
        // This flag has no box in the dialog, so its value is copied from the current settings.
        info.isEnableDBConnectDlg = mSettingManage->getSettingDialogInfo()->isEnableDBConnectDlg;
        info.isEnable5POSTNETAlert = state(mWarnEnable5DPOSTNETChk);
        info.isEnableAllow5POSTNET = state(mPrint5DPOSTNETChk);
        mSettingManage->setSettingDialogInfo(info);
    }
    SubDialogBase::ok();
}
