// The list is read afresh from the template folder every time a dialog opens.
#include "app/dialogs/TemplateLabelListDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/dialogs/TemplateLabelIcons.h"
#include "core/files/FileReason.h"
#include "core/settings/AppSettingManager.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Shows the label templates as a two-column table, icon and name, and runs it as a dialog that a
// subclass titles and gives its OK action. Each show() goes through initControls to
// makeTemplateLabelList, which has the settings manager refresh its list, reports the files it
// could not read, and copies the rest into mNameArray, mPathArray and mImageArray. The three
// arrays and the table are filled in one order, so selectedRow() is also the index into the
// arrays. A change of selection leads to enableDisable, which lets OK be pressed while a row is
// selected.
TemplateLabelListDLG::TemplateLabelListDLG(const char* objectName, QStyledItemDelegate* iconCell)
{
    sWindow->setObjectName(QString::fromLatin1(objectName));
    auto* column = new QVBoxLayout(sWindow);
    mTitle = new QLabel(sWindow);
    mTitle->setObjectName(QStringLiteral("title"));
    mTableList = new QTableWidget(0, 2, sWindow);
    mTableList->setObjectName(QStringLiteral("tableList"));
    mTableList->horizontalHeader()->hide();
    mTableList->verticalHeader()->hide();
    mTableList->verticalHeader()->setDefaultSectionSize(30);
    mTableList->setColumnWidth(0, 56);
    mTableList->horizontalHeader()->setStretchLastSection(true);
    mTableList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTableList->setSelectionMode(QAbstractItemView::SingleSelection);
    mTableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTableList->setShowGrid(false);
    // Setting a column delegate does not hand over its ownership, so the table is made the parent
    // and deletes the delegate with itself.
    iconCell->setParent(mTableList);
    mTableList->setItemDelegateForColumn(0, iconCell);
    mTableList->setMinimumSize(340, 260);
    column->addWidget(mTitle);
    column->addWidget(mTableList, 1);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    connect(mTableList, &QTableWidget::itemSelectionChanged, this, &TemplateLabelListDLG::enableDisable);
    awakeFromNib();
}

void TemplateLabelListDLG::setCaptions(const char* titleKey)
{
    sWindow->setWindowTitle(mNSBundle->localizedString(QString::fromLatin1(titleKey)));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mTitle->setText(TukLocalizedString("STR_TEMPLATELABEL_TITLE"));
}

bool TemplateLabelListDLG::show()
{
    // Cleared on each run, so that the answer of an earlier run is not returned again.
    mSelOK = false;
    setControlString();
    initControls();
    setControlValues();
    // Must follow initControls: OK depends on the selection in the table that has just been
    // refilled.
    enableDisable();
    setupWindow();
    runWindow();
    return mSelOK;
}

void TemplateLabelListDLG::initControls()
{
    makeTemplateLabelList();
}

namespace {

// Templates left out of the list are named with why, so that a damaged or misplaced file does not go unseen.
void templatesUnreadAlert(const std::vector<AppSettingManager::UnreadFile>& files)
{
    if (files.empty())
        return;
    QStringList lines;
    QString folder;
    for (const AppSettingManager::UnreadFile& file : files) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(file.path));
        // The alert takes a single folder, and the one left after the loop is that of the last
        // file.
        folder = QFileInfo(path).path();
        lines << FileFailureText::forUnreadFile(path, file.error, &FileFailureText::forRead);
    }
    lines << TukLocalizedString(TUK_KEY("MESS_WHY_TEMPLATESUNREAD"));
    TukUIAlert::showCriticalAlertFromKeyForFolder(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_TEMPLATESUNREAD",
        folder, lines);
}

} // namespace

void TemplateLabelListDLG::makeTemplateLabelList()
{
    mNameArray.clear();
    mPathArray.clear();
    mImageArray.clear();
    // Without a settings manager the arrays stay empty and the table gets no rows, so OK stays
    // disabled.
    if (mSettingManage != nullptr) {
        mSettingManage->updateTemplateLabelList();
        templatesUnreadAlert(mSettingManage->getUnreadTemplateFiles());
        if (std::vector<TUKTemplateList>* list = mSettingManage->getTemplateLabelListRef())
            for (TUKTemplateList& entry : *list) {
                mNameArray << QString::fromUtf8(entry.getTemplateName());
                mPathArray << QString::fromUtf8(entry.getFilePath());
                const char* image = entry.getTemplateImagePath();
                // An image path such as "icons/temp010.png" becomes "temp010", the form of name
                // iconImage looks up. A null path gives an empty name and so a blank icon cell.
                mImageArray << (image != nullptr ? QFileInfo(QString::fromUtf8(image)).completeBaseName() : QString());
            }
    }
    // Also drops the selection, so a row chosen before the refill does not carry over to another
    // template.
    mTableList->clearContents();
    mTableList->setRowCount(static_cast<int>(mNameArray.size()));
    for (int row = 0; row < mNameArray.size(); ++row) {
        auto* icon = new QTableWidgetItem;
        icon->setData(Qt::DecorationRole, TemplateLabelIcons::iconImage(mImageArray.at(row)));
        mTableList->setItem(row, 0, icon);
        mTableList->setItem(row, 1, new QTableWidgetItem(mNameArray.at(row)));
    }
}

int TemplateLabelListDLG::selectedRow() const
{
    // Selecting a row selects both of its cells, and either one gives the same row number. With
    // nothing selected the result is -1, which callers must test before using it as an index.
    const QList<QTableWidgetItem*> chosen = mTableList->selectedItems();
    return chosen.isEmpty() ? -1 : chosen.first()->row();
}

void TemplateLabelListDLG::enableDisable()
{
    okButton->setEnabled(selectedRow() >= 0);
}
