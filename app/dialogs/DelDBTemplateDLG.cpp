// Only files the template list found in the settings folder are deleted, by the path the list holds.
#include "app/dialogs/DelDBTemplateDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "core/files/FileManager.h"
#include "core/settings/AppSettingManager.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Lists the database templates by name and deletes the file of the selected one after a
// confirmation. makeDBTemplateList fills the names and paths side by side, and the row in the list
// widget is the index into both. ok() takes the path from there, then has the settings manager
// update its own list.
DelDBTemplateDLG::DelDBTemplateDLG()
{
    buildUi();
    awakeFromNib();
}

void DelDBTemplateDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("DelDBTemplateDLG"));
    auto* column = new QVBoxLayout(sWindow);
    mTitle = new QLabel(sWindow);
    mTitle->setObjectName(QStringLiteral("title"));
    mTableList = new QListWidget(sWindow);
    mTableList->setObjectName(QStringLiteral("tableList"));
    mTableList->setSelectionMode(QAbstractItemView::SingleSelection);
    mTableList->setMinimumSize(280, 200);
    column->addWidget(mTitle);
    column->addWidget(mTableList, 1);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    connect(mTableList, &QListWidget::itemSelectionChanged, this, &DelDBTemplateDLG::enableDisable);
}

void DelDBTemplateDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_DELDBTEMPLATE"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mTitle->setText(TukLocalizedString("STR_DBTEMPLATE_TITLE"));
}

void DelDBTemplateDLG::initControls()
{
    makeDBTemplateList();
}

// Names and paths are appended together and the widget is filled in the same order, so row 2 is
// entry 2 of both arrays. Sorting the widget or skipping only one of the appends would make ok()
// delete another file.
void DelDBTemplateDLG::makeDBTemplateList()
{
    mNameArray.clear();
    mPathArray.clear();
    std::vector<TUKTemplateList>* list = mSettingManage != nullptr ? mSettingManage->getDBTemplateListRef() : nullptr;
    if (list != nullptr) {
        for (TUKTemplateList& entry : *list) {
            const QString name = QString::fromUtf8(entry.getTemplateName());
            const QString path = QString::fromUtf8(entry.getFilePath());
            // The two default templates are left out by name, wherever they lie. The suffix test
            // is case-sensitive and looks after the last dot: "a.b.vqdb" is listed, "a.VQDB" is
            // not.
            if (name == QLatin1String("DefaultAddress") || name == QLatin1String("DefaultGeneral") ||
                QFileInfo(path).suffix() != QLatin1String("vqdb"))
                continue;
            mNameArray << name;
            mPathArray << path;
        }
    }
    mTableList->clear();
    mTableList->addItems(mNameArray);
}

void DelDBTemplateDLG::setControlValues()
{
    enableDisable();
}

void DelDBTemplateDLG::enableDisable()
{
    // Both tests are needed, since a row can stay current after its selection is removed.
    okButton->setEnabled(mTableList->currentRow() >= 0 && !mTableList->selectedItems().isEmpty());
}

void DelDBTemplateDLG::ok()
{
    const int row = mTableList->currentRow();
    if (row < 0 || row >= mPathArray.size() || mTableList->selectedItems().isEmpty())
        return;
    if (TukUIAlert::showInfoAlertFromKey2(mNSBundle, "MESS_CHECK", "MESS_DBTEMPLATE_DELETE", 1) != 1)
        return;
    const QByteArray path = mPathArray.at(row).toUtf8();
    // A failed delete is reported, but the steps below still run: the template list is updated and
    // the dialog ends as after a success.
    if (const FileStatus removed = FileManager::remove(path.constData()); !removed)
        TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILEDELETE", mPathArray.at(row),
            FileFailureText::forRemove(removed.error(), mPathArray.at(row)));
    if (mSettingManage != nullptr)
        mSettingManage->updateDBTemplateList();
    SubDialogBase::ok();
}
