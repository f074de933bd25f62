// The current database changes only at OK. Values are saved into the copy before every move, so paging never
// loses an edit; checked flags travel through the copy unchanged and new records start unchecked.
#include "app/dialogs/RecordsManagersDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/nonContextTextField.h"
#include "app/base/controls/uIntTextField.h"
#include "app/dialogs/RecordTextGuard.h"
#include "core/database/DatabaseManager.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Edits the records of the database's first table one at a time, on a private copy. loadRecord
// makes the copy, showRecordData fills the value fields from the selected record and saveField
// writes them back; the paging and insert handlers save, change the selection or the table, show,
// and then let enableDisable set the buttons. mSelectRecord counts from 1 while table indexes
// count from 0, hence the subtraction at each table call. ok puts the copy in place of the
// original table; until then the database keeps its old records.
constexpr int kTitleWidth = 150;

} // namespace

RecordsManagersDLG::RecordsManagersDLG()
{
    buildUi();
    awakeFromNib();
}

RecordsManagersDLG::~RecordsManagersDLG() = default;

void RecordsManagersDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("RecordsManagersDLG"));
    auto* column = new QVBoxLayout(sWindow);

    // Auto-default is switched off because a push button in a QDialog has it by default, and
    // Return in a field could then press one. SP_CustomBase serves here as the mark for a button
    // without an icon.
    auto makeButton = [this](const char* name, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(sWindow);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (icon != QStyle::SP_CustomBase)
            b->setIcon(sWindow->style()->standardIcon(icon));
        return b;
    };
    mFirstButton = makeButton("firstButton", QStyle::SP_MediaSkipBackward);
    mBeforeButton = makeButton("beforeButton", QStyle::SP_MediaSeekBackward);
    mNextButton = makeButton("nextButton", QStyle::SP_MediaSeekForward);
    mLastButton = makeButton("lastButton", QStyle::SP_MediaSkipForward);
    mInsertButton = makeButton("insertButton", QStyle::SP_CustomBase);
    mDeleteButton = makeButton("deleteButton", QStyle::SP_CustomBase);
    // The number field jumps on Tab and Back-Tab only, then focus moves on as usual.
    auto* number = new uIntTextFieldTab(sWindow);
    number->setObjectName(QStringLiteral("recordNumber"));
    number->setMaxChar(4);
    number->setAlignment(Qt::AlignRight);
    number->setFixedWidth(56);
    number->setAction(this, &RecordsManagersDLG::requestRecordNumber);
    mRecordNumber = number;
    mSlashText = new QLabel(QStringLiteral("/"), sWindow);
    mSlashText->setObjectName(QStringLiteral("slashText"));
    mTotalNumber = new QLabel(sWindow);
    mTotalNumber->setObjectName(QStringLiteral("totalNumber"));
    mTotalNumber->setMinimumWidth(40);

    auto* navigation = new QHBoxLayout;
    navigation->addWidget(mFirstButton);
    navigation->addWidget(mBeforeButton);
    navigation->addSpacing(6);
    navigation->addWidget(mRecordNumber);
    navigation->addWidget(mSlashText);
    navigation->addWidget(mTotalNumber);
    navigation->addSpacing(6);
    navigation->addWidget(mNextButton);
    navigation->addWidget(mLastButton);
    navigation->addStretch(1);
    navigation->addWidget(mInsertButton);
    navigation->addWidget(mDeleteButton);
    column->addLayout(navigation);
    column->addSpacing(6);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    constexpr int kRows = dblimits::kFieldsPerRecord / 2;
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        auto* title = new QLabel(sWindow);
        title->setObjectName(QString::asprintf("fieldTitle%02d", n));
        title->setFixedWidth(kTitleWidth);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* text = new nonContextTextField(sWindow);
        text->setObjectName(QString::asprintf("recordText%02d", n));
        text->setMinimumWidth(200);
        // Values over 80 UTF-16 units are refused while typing; the false lets merge-field
        // characters through.
        RecordTextGuard::install(text, RecordTextGuard::kCellLimit, false);
        connect(text, &QLineEdit::editingFinished, this, &RecordsManagersDLG::requestField);
        // Fields run down the first half of the grid and then down the second. Each half is a
        // title column and a value column, so field 1 lands in row 0, column 0 and field kRows + 1
        // in row 0, column 2.
        const int row = (n - 1) % kRows;
        const int col = (n - 1) / kRows * 2;
        grid->addWidget(title, row, col);
        grid->addWidget(text, row, col + 1);
        // Both lists are filled in field order, so index n - 1 is field n; the loops over the
        // fields below depend on that.
        mFieldTitles << title;
        textArray << text;
    }
    column->addLayout(grid);
    column->addSpacing(8);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    // Return in a value field confirms that value; it does not end the dialog.
    okButton->setDefault(false);
    okButton->setAutoDefault(false);

    connect(mFirstButton, &QPushButton::clicked, this, &RecordsManagersDLG::first);
    connect(mBeforeButton, &QPushButton::clicked, this, &RecordsManagersDLG::before);
    connect(mNextButton, &QPushButton::clicked, this, &RecordsManagersDLG::next);
    connect(mLastButton, &QPushButton::clicked, this, &RecordsManagersDLG::last);
    connect(mInsertButton, &QPushButton::clicked, this, &RecordsManagersDLG::insert);
    connect(mDeleteButton, &QPushButton::clicked, this, &RecordsManagersDLG::deleteRecord);
}

// The copy has to be loaded before setControlValues, which takes the record count and the values
// from it. mSelOK is cleared first so that an earlier run's result is not returned.
bool RecordsManagersDLG::show()
{
    mSelOK = false;
    setControlString();
    loadRecord();
    initControls();
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}

bool RecordsManagersDLG::hasTable() const
{
    return newTable != nullptr;
}

// Answers 0 both for an empty table and for no table; callers that treat the two differently ask
// hasTable as well.
unsigned RecordsManagersDLG::recordCount() const
{
    return newTable != nullptr ? newTable->recordCount() : 0;
}

void RecordsManagersDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_RECORDSMANAGERS"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mInsertButton->setText(TukLocalizedString("STR_RECORDS_INSERT"));
    mDeleteButton->setText(TukLocalizedString("STR_RECORDS_DELETE"));
    mFirstButton->setToolTip(TukLocalizedString("TOOLTIP_RECORDS_FIRST"));
    mBeforeButton->setToolTip(TukLocalizedString("TOOLTIP_RECORDS_BEFORE"));
    mNextButton->setToolTip(TukLocalizedString("TOOLTIP_RECORDS_NEXT"));
    mLastButton->setToolTip(TukLocalizedString("TOOLTIP_RECORDS_LAST"));
    const DatabaseTable* table = (mDBManage != nullptr ? mDBManage->getTableAtIndex(0) : nullptr);
    const TableField* field = table != nullptr ? table->getField() : nullptr;
    // A field without a name, or with an empty one, shows its number instead: field 3 becomes
    // "FLD03 : ". The tooltip keeps the full title, since the label is cut in the middle to the
    // fixed width, which leaves the colon at the end visible.
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        QString title = QString::asprintf("FLD%02d : ", n);
        const char* name = field != nullptr ? field->getFieldNameAtFieldIndex(static_cast<unsigned>(n)) : nullptr;
        if (name != nullptr && *name != '\0')
            title = QStringLiteral("%1 : ").arg(QString::fromUtf8(name));
        QLabel* label = mFieldTitles[n - 1];
        label->setToolTip(title);
        label->setText(label->fontMetrics().elidedText(title, Qt::ElideMiddle, kTitleWidth));
    }
}

// Without a manager or a first table newTable becomes null, which the other methods read as
// nothing to edit. With mIsLastRecordAdd the copy also gets an empty record at the end, unless it
// already holds kMaxRecords.
void RecordsManagersDLG::loadRecord()
{
    const DatabaseTable* table = (mDBManage != nullptr ? mDBManage->getTableAtIndex(0) : nullptr);
    newTable.reset(table != nullptr ? new DatabaseTable(*table) : nullptr);
    if (newTable != nullptr && mIsLastRecordAdd && newTable->recordCount() < kMaxRecords)
        appendEmptyRecord();
}

// The caller makes sure that newTable exists and has room. Renumbering follows each append,
// insertion and removal in this dialog.
void RecordsManagersDLG::appendEmptyRecord()
{
    newTable->appendRecord(TableRecord());
    newTable->renumberRecords();
}

void RecordsManagersDLG::initControls()
{
}

void RecordsManagersDLG::setControlValues()
{
    const unsigned count = recordCount();
    // In add mode the last record is selected: the empty one just appended, or the existing last
    // one when the table was full.
    if (mIsLastRecordAdd && count > 0) {
        mSelectRecord = count;
    } else {
        const TukAppServices* app = TukAppServices::instance();
        const std::int64_t current = app != nullptr ? app->mSelectRecordIndex() : -1;
        // The application's index counts from 0, with -1 for none, so 7 selects record 8 and -1
        // selects record 1. If the copy holds only 5 records, 8 becomes 5.
        mSelectRecord = current + 1 > 0 ? static_cast<std::uint32_t>(current + 1) : 1;
        // A current record the copy does not have comes down to the last one.
        if (count > 0 && mSelectRecord > count)
            mSelectRecord = count;
    }
    showRecordData();
    enableDisable();
}

void RecordsManagersDLG::showRecordData()
{
    const unsigned count = recordCount();
    if (hasTable()) {
        mRecordNumber->setText(count > 0 ? QString::number(mSelectRecord) : QString());
        mTotalNumber->setText(QString::number(count));
    }
    // An empty table or a selection outside it blanks the value fields, so text from a removed
    // record does not stay on screen.
    const bool shown = count > 0 && mSelectRecord >= 1 && mSelectRecord <= count;
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        const char* cell = shown ? newTable->getCell(static_cast<int>(mSelectRecord) - 1, static_cast<unsigned>(n))
                                 : nullptr;
        textArray[n - 1]->setText(cell != nullptr ? QString::fromUtf8(cell) : QString());
    }
}

// Writes all fields to the record mSelectRecord names at that moment, so it must run before the
// number changes, or the values would land in another record. With no record to write to it does
// nothing, which also covers the selection of 0 left after the last record is deleted.
void RecordsManagersDLG::saveField()
{
    const unsigned count = recordCount();
    if (count == 0 || mSelectRecord < 1 || mSelectRecord > count)
        return;
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        const QByteArray text = textArray[n - 1]->text().toUtf8();
        newTable->setCellAtFieldIndex(text.constData(), static_cast<int>(mSelectRecord) - 1, static_cast<unsigned>(n));
    }
}

// Call it after showRecordData: whether Next is available on the last record is judged from the
// text now in the value fields, not from the table.
void RecordsManagersDLG::enableDisable()
{
    const unsigned count = recordCount();
    if (!hasTable()) {
        // Nothing to edit without a table: only Cancel stays.
        for (QWidget* w : std::initializer_list<QWidget*>{mFirstButton, mBeforeButton, mNextButton, mLastButton,
                 mInsertButton, mDeleteButton, mRecordNumber, okButton})
            w->setEnabled(false);
        for (QLineEdit* text : textArray)
            text->setEnabled(false);
        return;
    }
    okButton->setEnabled(true);
    if (count == 0) {
        for (QLineEdit* text : textArray)
            text->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{mRecordNumber, mFirstButton, mBeforeButton, mLastButton,
                 mDeleteButton})
            w->setEnabled(false);
        // Next stays available in an empty table because next() then appends the first record.
        mNextButton->setEnabled(true);
        return;
    }
    for (QLineEdit* text : textArray)
        text->setEnabled(true);
    mRecordNumber->setEnabled(true);
    mDeleteButton->setEnabled(true);
    mFirstButton->setEnabled(mSelectRecord > 1);
    mBeforeButton->setEnabled(mSelectRecord > 1);
    mLastButton->setEnabled(mSelectRecord < count);
    mInsertButton->setEnabled(count < kMaxRecords);
    bool next = false;
    // At record kMaxRecords there is neither a following record nor room to append one.
    if (mSelectRecord > kMaxRecords - 1)
        next = false;
    else if (mSelectRecord < count)
        next = true;
    else
        // On the last record only once it holds something, so empty records are not appended one after another.
        next = std::any_of(textArray.begin(), textArray.end(), [](const QLineEdit* t) { return !t->text().isEmpty(); });
    mNextButton->setEnabled(next);
}

void RecordsManagersDLG::first()
{
    saveField();
    mSelectRecord = 1;
    showRecordData();
    enableDisable();
}

void RecordsManagersDLG::before()
{
    saveField();
    // The test keeps the unsigned number from wrapping round below 1.
    if (mSelectRecord > 1)
        --mSelectRecord;
    showRecordData();
    enableDisable();
}

void RecordsManagersDLG::last()
{
    saveField();
    mSelectRecord = recordCount();
    showRecordData();
    enableDisable();
}

// Moves on, or appends when it steps past the end. From 3 of 5 it goes to 4; from 5 of 5 it
// reaches 6, which is beyond the count, so an empty record 6 is added and selected. In an empty
// table the same test adds record 1, whatever the number was.
void RecordsManagersDLG::next()
{
    if (!hasTable())
        return;
    saveField();
    if (mSelectRecord <= kMaxRecords - 1)
        ++mSelectRecord;
    bool appended = false;
    if (recordCount() <= kMaxRecords - 1 && mSelectRecord > recordCount()) {
        appendEmptyRecord();
        mSelectRecord = recordCount();
        appended = true;
    }
    // Brings the number back within the table when nothing was appended.
    if (mSelectRecord > recordCount())
        mSelectRecord = recordCount();
    showRecordData();
    enableDisable();
    if (appended)
        textArray.first()->setFocus();
}

void RecordsManagersDLG::requestRecordNumber()
{
    if (!hasTable() || recordCount() == 0)
        return;
    // Text that is not a number reads as 0 and ends at record 1; 12 in a table of 5 ends at 5. An
    // unchanged number returns early, so merely tabbing through the field does not reload the
    // record.
    const std::uint32_t typed = mRecordNumber->text().toUInt();
    if (typed == mSelectRecord)
        return;
    saveField();
    mSelectRecord = typed;
    if (mSelectRecord > recordCount())
        mSelectRecord = recordCount();
    if (mSelectRecord == 0)
        mSelectRecord = 1;
    mRecordNumber->setText(QString::number(mSelectRecord));
    mTotalNumber->setText(QString::number(recordCount()));
    showRecordData();
    enableDisable();
}

void RecordsManagersDLG::insert()
{
    if (!hasTable() || recordCount() >= kMaxRecords)
        return;
    saveField();
    // Deleting the last record leaves the selection at 0, which would give an index of -1 below.
    if (recordCount() == 0)
        mSelectRecord = 1;
    // With record 3 selected the index is 2, and the selection stays at 3, so the record now in
    // that place is shown and its first field gets the focus.
    newTable->insertRecord(TableRecord(), static_cast<int>(mSelectRecord) - 1);
    newTable->renumberRecords();
    showRecordData();
    enableDisable();
    textArray.first()->setFocus();
}

// The fields are not saved first, because their values belong to the record being removed. Only an
// answer of 1 from the alert goes ahead.
void RecordsManagersDLG::deleteRecord()
{
    if (!hasTable() || recordCount() == 0)
        return;
    if (TukUIAlert::showInfoAlertFromKey(mNSBundle, "RECORDSMANAGERS_DELETE_TITLE", "RECORDSMANAGERS_DELETE_MESSAGE",
            1)
        != 1)
        return;
    newTable->removeRecordAtIndex(static_cast<int>(mSelectRecord) - 1);
    newTable->renumberRecords();
    // Deleting 3 of 5 keeps the selection at 3, now the former record 4; deleting 5 of 5 moves it
    // to 4, and deleting the only record leaves 0.
    if (mSelectRecord > recordCount())
        mSelectRecord = recordCount();
    showRecordData();
    enableDisable();
}

// Runs when a value field is confirmed or loses focus. It only refreshes the buttons, so that Next
// opens up once the last record holds something; the value reaches the copy at the next saveField.
void RecordsManagersDLG::requestField()
{
    enableDisable();
}

// Without a table or a database it returns before the base class's ok is called. Otherwise the
// values still on screen are saved first, as no move has stored them yet.
void RecordsManagersDLG::ok()
{
    Database* database = mDBManage != nullptr ? mDBManage->getDatabase() : nullptr;
    if (!hasTable() || database == nullptr)
        return;
    saveField();
    database->deleteTableAtIndex(0);
    // The records are moved out of the copy, so newTable is dropped right after and hasTable
    // answers false from then on.
    database->insertTableAtIndex(std::move(*newTable), 0);
    newTable.reset();
    // Widened to a signed type before the subtraction, so a selection of 0 is stored as -1, which
    // setControlValues reads as no current record, instead of wrapping to a huge index.
    if (TukAppServices* app = TukAppServices::instance())
        app->setMSelectRecordIndex(static_cast<std::int64_t>(mSelectRecord) - 1);
    SubDialogBase::ok();
}
