// Names and flags are written only at OK, and only into a database that has its table; without one the
// dialog shows its fields disabled.
#include "app/dialogs/EditFieldNameDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "app/base/controls/nonContextTextField.h"
#include "app/dialogs/RecordTextGuard.h"
#include "core/database/DatabaseManager.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Edits the field names and display flags of table 0 through a grid of check boxes and text
// fields. The constructor builds the widgets once; each show reads the names into mFieldNameArray,
// fills the controls from it and from the table's flags, and then runs the window. Widget lists
// count from 0 while the field header counts from 1, so each loop shifts by one. The table is
// looked up anew in each step rather than kept between calls.
EditFieldNameDLG::EditFieldNameDLG()
{
    buildUi();
    awakeFromNib();
}

void EditFieldNameDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("EditFieldNameDLG"));
    auto* column = new QVBoxLayout(sWindow);
    displayText = new QLabel(sWindow);
    displayText->setObjectName(QStringLiteral("displayText"));
    column->addWidget(displayText);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Half of the fields go into each pair of columns; with 22 fields that makes 11 rows.
    constexpr int kRows = dblimits::kFieldsPerRecord / 2;
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        auto* box = new QCheckBox(sWindow);
        box->setObjectName(QString::asprintf("check%02d", n));
        auto* text = new nonContextTextField(sWindow);
        text->setObjectName(QString::asprintf("text%02d", n));
        text->setMinimumWidth(180);
        RecordTextGuard::install(text, RecordTextGuard::kFieldNameLimit, false);
        // Fields run down the left half first and then down the right. With 11 rows, field 11
        // lands in row 10, column 0, and field 12 in row 0, column 2. The division must come
        // before the doubling, because it is the integer quotient that picks the half.
        const int row = (n - 1) % kRows;
        const int col = (n - 1) / kRows * 2;
        grid->addWidget(box, row, col);
        grid->addWidget(text, row, col + 1);
        // Appending in field order is what lets the other methods find field n at index n - 1.
        checkMatrix << box;
        textArray << text;
    }
    grid->setColumnMinimumWidth(2, 90);
    column->addLayout(grid);
    column->addSpacing(8);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
}

bool EditFieldNameDLG::hasTable() const
{
    return (mDBManage != nullptr ? mDBManage->getTableAtIndex(0) : nullptr) != nullptr;
}

bool EditFieldNameDLG::show()
{
    mSelOK = false;
    // The names must be loaded before setControlValues, which copies them from mFieldNameArray and
    // does not read the table for them.
    loadFieldNames();
    setControlString();
    initControls();
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}

void EditFieldNameDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("EDITFIELDNAME_WINDOW_TITLE"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    displayText->setText(TukLocalizedString("EDITFIELDNAME_DISPLAY"));
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n)
        checkMatrix[n - 1]->setText(
            QStringLiteral("%1 :").arg(mNSBundle->localizedString(QString::asprintf("MENU_INSERTFIELD%02d", n))));
}

void EditFieldNameDLG::loadFieldNames()
{
    mFieldNameArray.clear();
    const DatabaseTable* table = (mDBManage != nullptr ? mDBManage->getTableAtIndex(0) : nullptr);
    const TableField* field = table != nullptr ? table->getField() : nullptr;
    // With no table the array stays empty, and showFieldName then clears every text field.
    if (table == nullptr)
        return;
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        const char* name = field != nullptr ? field->getFieldNameAtFieldIndex(static_cast<unsigned>(n)) : nullptr;
        // A missing name still adds an empty string, so later names keep their positions.
        mFieldNameArray << (name != nullptr ? QString::fromUtf8(name) : QString());
    }
}

void EditFieldNameDLG::initControls()
{
    const bool table = hasTable();
    for (int n = 0; n < dblimits::kFieldsPerRecord; ++n) {
        checkMatrix[n]->setEnabled(table);
        textArray[n]->setEnabled(table);
    }
    okButton->setEnabled(table);
}

void EditFieldNameDLG::setControlValues()
{
    showFieldName();
    setCheckBox();
}

void EditFieldNameDLG::showFieldName()
{
    // value() answers an empty string past the end, where indexing an empty array would be
    // invalid.
    for (int n = 0; n < dblimits::kFieldsPerRecord; ++n)
        textArray[n]->setText(mFieldNameArray.value(n));
}

void EditFieldNameDLG::setCheckBox()
{
    const DatabaseTable* table = (mDBManage != nullptr ? mDBManage->getTableAtIndex(0) : nullptr);
    const TableField* field = table != nullptr ? table->getField() : nullptr;
    if (field == nullptr)
        return;
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n)
        checkMatrix[n - 1]->setChecked(field->getDisplayFlagAtFieldIndex(static_cast<unsigned>(n)) == 1);
}

void EditFieldNameDLG::ok()
{
    DatabaseTable* table = (mDBManage != nullptr ? mDBManage->getTableAtIndex(0) : nullptr);
    if (table == nullptr)
        return;
    // A table without a field header gets an empty one first, so there is something to write into;
    // the pointer is then fetched again from the table.
    if (table->getField() == nullptr) {
        const TableField empty;
        table->setField(&empty);
    }
    TableField* field = table->getField();
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        // The byte array has to outlive the call below, since constData() points into it.
        const QByteArray name = textArray[n - 1]->text().toUtf8();
        field->setFieldNameAtFieldIndex(name.constData(), static_cast<unsigned>(n));
        field->setDisplayFlagAtFieldIndex(checkMatrix[n - 1]->isChecked() ? 1 : 0, static_cast<unsigned>(n));
    }
    SubDialogBase::ok();
}
