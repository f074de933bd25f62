// The format list comes from its menu table; the code travels in the item data, never found by its title.
#include "app/dialogs/ExportFormatDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "core/database/DatabaseManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user pick an export format and an optional title row, and keeps both choices in members
// that the caller reads after show. Each show rebuilds the format list, unticks the title box and
// works out again whether OK is available. That depends on the checked records of table 0 and on
// the title box, so a click on the box repeats the test.
ExportFormatDLG::ExportFormatDLG()
{
    buildUi();
    awakeFromNib();
}

void ExportFormatDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("ExportFormatDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* row = new QHBoxLayout;
    mTitle = new QLabel(sWindow);
    mTitle->setObjectName(QStringLiteral("title"));
    mExportFormatPopup = new QComboBox(sWindow);
    mExportFormatPopup->setObjectName(QStringLiteral("exportFormatPopup"));
    mExportFormatPopup->setMinimumWidth(220);
    row->addWidget(mTitle);
    row->addWidget(mExportFormatPopup, 1);
    column->addLayout(row);
    mTitleRowChk = new QCheckBox(sWindow);
    mTitleRowChk->setObjectName(QStringLiteral("titleRowChk"));
    column->addWidget(mTitleRowChk);
    column->addSpacing(8);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    // clicked reports user clicks but not setChecked, so setControlValues has to refresh the OK
    // button itself.
    connect(mTitleRowChk, &QCheckBox::clicked, this, &ExportFormatDLG::titleCheck);
}

bool ExportFormatDLG::show()
{
    mSelOK = false;
    // The menu is filled before the values are set, and both happen before the window runs, so the
    // dialog opens with its OK state already settled.
    initControls();
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}

void ExportFormatDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_EXPORT"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mTitle->setText(TukLocalizedString("STR_OUTPUTFORM_TITLE"));
    mTitleRowChk->setText(TukLocalizedString("STR_TITLEROW_EXPORT"));
}

void ExportFormatDLG::initControls()
{
    makeExportFormatMenu();
}

void ExportFormatDLG::makeExportFormatMenu()
{
    mExportFormatPopup->clear();
    // Keys from 1 to 24 are tried in turn; one without a menu entry or with an empty text is left
    // out, so a row's position can differ from its key.
    for (int key = 1; key <= 24; ++key) {
        const QString textKey = MenuTBL::getMenuKeyStr(key, EXPORTTYPE_MENU, sizeof(EXPORTTYPE_MENU));
        if (textKey.isNull())
            continue;
        const QString text = mNSBundle->localizedString(textKey);
        if (!text.isEmpty())
            mExportFormatPopup->addItem(text, key);
    }
}

void ExportFormatDLG::setControlValues()
{
    mTitleRowChk->setChecked(false);
    setEnabledOKButton();
}

bool ExportFormatDLG::isExportRecord() const
{
    Database* database = mDBManage != nullptr ? mDBManage->getDatabase() : nullptr;
    const DatabaseTable* table = database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
    // Without a database or table there is no record to export, and only the title row can enable
    // OK.
    if (table == nullptr)
        return false;
    // The first checked record settles the answer; the rest are not read.
    for (unsigned i = 0; i < table->recordCount(); ++i)
        if (table->getRecord(static_cast<int>(i))->getChecked() != 0)
            return true;
    return false;
}

void ExportFormatDLG::setEnabledOKButton()
{
    okButton->setEnabled(isExportRecord() || mTitleRowChk->isChecked());
}

void ExportFormatDLG::titleCheck()
{
    setEnabledOKButton();
}

void ExportFormatDLG::ok()
{
    // ok is a slot and can be called without the button, so the button's state is tested again
    // before the results change.
    if (!okButton->isEnabled())
        return;
    mExportFormat = mExportFormatPopup->currentIndex() == 0 ? 1 : 2;
    mTitleRow = mTitleRowChk->isChecked() ? 1 : 0;
    SubDialogBase::ok();
}
