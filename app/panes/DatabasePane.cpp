// Every edit goes straight into table 0 of the current database; the rows only mirror its order and checks, and
// the cells drawn are read from it. Checking rows never marks the database modified; editing, inserting and
// deleting do. Record numbers stay 1..n in table order.
#include "app/panes/DatabasePane.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/base/controls/charTextField.h"
#include "app/dialogs/RecordTextGuard.h"
#include "app/dialogs/RecordsManagersDLG.h"
#include "app/panes/DBcustomScroll.h"
#include "app/panes/DragTableHeaderView.h"
#include "core/database/DatabaseManager.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kColumnWidth = 120;

// The field table's cell editor carries the record-value guard.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class chooses the editor from the cell's value. A line edit gets the guard, and
    // another kind of editor, or none, is passed on untouched.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setObjectName(QStringLiteral("cellEditor"));
            RecordTextGuard::install(edit, RecordTextGuard::kCellLimit, true);
        }
        return editor;
    }
};

// Letter case ignored, and digits inside a text compared by their value, so "b2" comes before "b10" in any
// locale.
int naturalCompare(const QString& a, const QString& b)
{
    // Walks both texts at once. Case is not folded here: the caller passes keys that are already
    // folded. Where both sides stand on a digit, the two whole digit runs are compared as numbers;
    // elsewhere single characters are compared by code.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            qsizetype si = i, sj = j;
            // Leading zeros are skipped but the last digit is kept, so "000" still compares as
            // "0".
            while (si + 1 < ei && a[si].digitValue() == 0)
                ++si;
            while (sj + 1 < ej && b[sj].digitValue() == 0)
                ++sj;
            // With the zeros gone, the longer run is the larger number. For "b2" and "b10" the
            // lengths are 1 and 2, so "b2" comes first without any conversion that could overflow
            // on long runs.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (; si < ei; ++si, ++sj)
                if (a[si] != b[sj])
                    return a[si].digitValue() < b[sj].digitValue() ? -1 : 1;
            // Equal numbers: go on behind both runs, which may differ in length. "a01" and "a1"
            // end here as equal, so the result can be 0 for texts that are not identical.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is used up and the other is not: the longer one sorts last, so "ab" comes before
    // "abc".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

QByteArray cellUtf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

// ---- DBTableView ----

int DBTableView::editedColumn() const
{
    // The current index counts as the edited cell only while the view is in its editing state;
    // otherwise -1 tells that no cell is open.
    return state() == EditingState && currentIndex().isValid() ? currentIndex().column() : -1;
}

int DBTableView::editedRow() const
{
    return state() == EditingState && currentIndex().isValid() ? currentIndex().row() : -1;
}

// Closes an open cell as if the user had finished it. The commit must come first, because closing
// alone would drop the typed text. Does nothing when no cell is open, so callers need not ask.
void DBTableView::endEditing()
{
    if (editedColumn() < 0)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DBTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Below the last row counts as the empty area, whatever column lies above it.
    if (event->button() == Qt::LeftButton && rowAt(event->position().toPoint().y()) < 0) {
        emit emptyAreaDoubleClicked();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// ---- DatabasePane ----

DatabasePane::DatabasePane(QWidget* parent)
    : PaneBase(parent)
{
    mDatabaseArray.reserve(1);
    buildUi();
    awakeFromNib();
}

DatabasePane::~DatabasePane()
{
    // The observers added in initControls() capture this pane, so they have to go before it does,
    // even if terminate() was not called.
    TukNotificationCenter::defaultCenter().removeObserver(this);
}

// Builds the widgets once and wires them. The order matters in places: models go in before column
// widths and selection signals are set up, since both depend on the attached model, and the scroll
// mirrors need finished tables.
void DatabasePane::buildUi()
{
    setObjectName(QStringLiteral("DatabasePane"));
    setAutoFillBackground(true);

    mAllSelectChk = new QCheckBox(this);
    mAllSelectChk->setObjectName(QStringLiteral("allSelectChk"));
    auto* serch = new charTextField(this);
    serch->setMaxChar(512);
    mSerchEText = serch;
    mSerchEText->setObjectName(QStringLiteral("serchEText"));
    mSerchEText->setClearButtonEnabled(true);
    mSerchEText->setContextMenuPolicy(Qt::NoContextMenu);
    RecordTextGuard::install(mSerchEText, 512, true);
    mSerchButton = new QPushButton(this);
    mSerchButton->setObjectName(QStringLiteral("serchButton"));
    // Like the system's buttons it takes no focus, so an opened cell stays open across searches.
    mSerchButton->setFocusPolicy(Qt::NoFocus);
    auto makeButton = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    mManageRecordButton = makeButton("manageRecordButton", QString());
    mManageRecordButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    mInsertRecordButton = makeButton("insertRecordButton", QStringLiteral("+"));
    mDeleteRecordButton = makeButton("deleteRecordButton", QString(QChar(0x2212)));
    for (QPushButton* b : {mManageRecordButton, mInsertRecordButton, mDeleteRecordButton})
        b->setFixedWidth(32);

    mDatabaseList1 = new DBTableView(this);
    mDatabaseList1->setObjectName(QStringLiteral("databaseList1"));
    mDatabaseList2 = new DBTableView(this);
    mDatabaseList2->setObjectName(QStringLiteral("databaseList2"));
    mHeader = new DragTableHeaderView(mDatabaseList2);
    mHeader->setObjectName(QStringLiteral("dragTableHeaderView"));
    mDatabaseList2->setHorizontalHeader(mHeader);

    // Both models look at the same vector, so a row index means the same record in the left and
    // the right table. Any reordering of the vector therefore has to reset both.
    mModel1 = new DatabaseListModel(DatabaseListModel::CheckAndNumber, mDatabaseArray, this);
    mModel2 = new DatabaseListModel(DatabaseListModel::Fields, mDatabaseArray, this);
    // The models know nothing of the database: checks and cell texts go through these callbacks,
    // which translate a row into a record number.
    mModel1->commitCheck = [this](int row, bool checked) { commitCheck(row, checked); };
    mModel2->commitCell = [this](int row, int column, const QString& text) { commitCell(row, column, text); };
    mModel2->cellText = [this](const DatabaseRow& row, int column) { return cellText(row, column); };
    mDatabaseList1->setModel(mModel1);
    mDatabaseList2->setModel(mModel2);
    mDatabaseList2->setItemDelegate(new CellDelegate(mDatabaseList2));

    // The tables mirror raw scroll values, so they need the same row height and the same per-pixel
    // scroll unit. If either differed, a check box would stand beside the wrong record.
    const int rowHeight = fontMetrics().height() + 6;
    for (DBTableView* t : {mDatabaseList1, mDatabaseList2}) {
        t->verticalHeader()->hide();
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        t->verticalHeader()->setDefaultSectionSize(rowHeight);
        t->horizontalHeader()->setSectionsMovable(false);
        t->horizontalHeader()->setHighlightSections(false);
        t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        t->setWordWrap(false);
        t->setAlternatingRowColors(true);
        t->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    // The left table takes neither selection nor focus. Its check boxes still work without edit
    // triggers, since the item delegate handles clicks on them itself and calls setData().
    mDatabaseList1->setSelectionMode(QAbstractItemView::NoSelection);
    mDatabaseList1->setFocusPolicy(Qt::NoFocus);
    mDatabaseList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mDatabaseList1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDatabaseList1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDatabaseList1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Needed for sectionPressed, which the number column uses to take the sort away.
    mDatabaseList1->horizontalHeader()->setSectionsClickable(true);
    mDatabaseList1->setColumnWidth(DatabaseListModel::kCheckColumn, 28);
    mDatabaseList1->setColumnWidth(DatabaseListModel::kNumberColumn, 52);
    // Exactly the two columns plus the frame on both sides, so no blank strip shows between the
    // tables.
    mDatabaseList1->setFixedWidth(28 + 52 + 2 * mDatabaseList1->frameWidth());

    mDatabaseList2->setSelectionMode(QAbstractItemView::SingleSelection);
    mDatabaseList2->setSelectionBehavior(QAbstractItemView::SelectRows);
    mDatabaseList2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed);
    mDatabaseList2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mHeader->setSectionsClickable(true);
    mHeader->setSortIndicatorShown(true);
    // Section -1 means that no column is sorted, which is how the rows start out.
    mHeader->setSortIndicator(-1, Qt::AscendingOrder);
    mHeader->setStretchLastSection(false);
    mHeader->setDefaultSectionSize(kColumnWidth);

    // The left table's bottom keeps the height of the field table's scroll bar, so both end on the same row.
    mScrollFiller = new QWidget(this);
    mScrollFiller->setFixedHeight(mDatabaseList2->horizontalScrollBar()->sizeHint().height());
    mScroll1 = new DBcustomScroll(mDatabaseList1);
    mScroll2 = new DBcustomScroll(mDatabaseList2);
    DBcustomScroll::pair(mScroll1, mScroll2);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 4, 6, 2);
    mTitle->setStyleSheet(QStringLiteral("font-weight: bold"));
    top->addWidget(mTitle);
    top->addSpacing(12);
    top->addWidget(mManageRecordButton);
    top->addWidget(mInsertRecordButton);
    top->addWidget(mDeleteRecordButton);
    top->addStretch(1);
    mSerchEText->setMinimumWidth(160);
    mSerchEText->setMaximumWidth(260);
    top->addWidget(mSerchEText);
    top->addWidget(mSerchButton);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto* checkRow = new QHBoxLayout;
    checkRow->setContentsMargins(6, 0, 0, 2);
    checkRow->addWidget(mAllSelectChk);
    left->addWidget(mDatabaseList1, 1);
    left->addWidget(mScrollFiller);

    auto* tables = new QHBoxLayout;
    tables->setContentsMargins(4, 0, 4, 4);
    tables->setSpacing(0);
    tables->addLayout(left);
    tables->addWidget(mDatabaseList2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addLayout(checkRow);
    layout->addLayout(tables, 1);

    // Uses clicked, not toggled: setAllSelectChk() sets the box from code, and that must not write
    // the state back to the records.
    connect(mAllSelectChk, &QCheckBox::clicked, this, &DatabasePane::requestAllCheck);
    connect(mSerchEText, &QLineEdit::textChanged, this, &DatabasePane::requestSerchText);
    connect(mSerchEText, &QLineEdit::editingFinished, this, &DatabasePane::serchEditingEnded);
    connect(mSerchButton, &QPushButton::clicked, this, &DatabasePane::requestSerchButton);
    connect(mInsertRecordButton, &QPushButton::clicked, this, &DatabasePane::requestInsertRecordButton);
    connect(mDeleteRecordButton, &QPushButton::clicked, this, &DatabasePane::requestDeleteRecordButton);
    connect(mManageRecordButton, &QPushButton::clicked, this, &DatabasePane::requestManageRecordButton);
    connect(mDatabaseList2, &DBTableView::emptyAreaDoubleClicked, this, &DatabasePane::doubleAction);
    // The selection model comes into being with setModel(), so this connection has to follow it.
    // While mSelecting is set, the code that moves the selection reports the change itself, once,
    // after it is done.
    connect(mDatabaseList2->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!mSelecting)
            selectionDidChange();
    });
    connect(mDatabaseList2->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        &DatabasePane::cellEditingEnded);
    // Section -1 arrives when the indicator is cleared and must not start a sort.
    connect(mHeader, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        if (section >= 0 && !mRemovingSort)
            sortByColumn(section, order);
    });
    // A press on the number column brings back the table's own order. The check column has no
    // action here.
    connect(mDatabaseList1->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        if (section == DatabaseListModel::kNumberColumn)
            removeSortKeepingSelection();
    });
}

void DatabasePane::setControlString()
{
    PaneBase::setControlString();
    mTitle->setText(mNSBundle->localizedString(QStringLiteral("STR_DATABASE_TITLE")));
    mSerchButton->setText(mNSBundle->localizedString(QStringLiteral("STR_SERCH")));
    mAllSelectChk->setText(mNSBundle->localizedString(QStringLiteral("STR_DATABASE_ALLCHECK")));
    mManageRecordButton->setToolTip(mNSBundle->localizedString(QStringLiteral("TOOLTIP_RECORDSMANAGERS")));
    mInsertRecordButton->setToolTip(mNSBundle->localizedString(QStringLiteral("TOOLTIP_INSERTRECORD")));
    mDeleteRecordButton->setToolTip(mNSBundle->localizedString(QStringLiteral("TOOLTIP_DELETERECORD")));
    mModel1->setHeaderTexts({QString(), mNSBundle->localizedString(QStringLiteral("STR_DATABASE_NO"))});
}

// The flag keeps a second call from adding the observers again. terminate() clears it, so the pane
// can be set up anew afterwards.
void DatabasePane::initControls()
{
    PaneBase::initControls();
    if (mInitialized)
        return;
    mInitialized = true;
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    center.addObserver(this, kHuxReDrawHeaderNotification, [this](const TukNotification& n) { reDrawHeader(n); });
    center.addObserver(this, kHuxReDrawTableNotification, [this](const TukNotification& n) { reDrawTable(n); });
    // The callback goes to the application services, through which code outside the pane can have
    // an open cell committed.
    center.addObserver(this, kHuxUpdateDatabaseNotification,
        [this](const TukNotification& n) { updateDatabasePane(n); });
    // Guarded: a pane destroyed without the quit steps must not leave the document commands calling into it.
    if (TukAppServices* app = TukAppServices::instance())
        app->setEndCellEditing([pane = QPointer<DatabasePane>(this)] {
            if (pane != nullptr)
                pane->recordCellEndEditing();
        });
    setHeaderLabel();
    makeDatabaseList();
    setEnabledDeleteButtonAndSerch();
    setAllSelectChk();
    // Comes after setEnabledDeleteButtonAndSerch(), which would leave the button enabled if the
    // search field already held text.
    mSerchButton->setEnabled(false);
    setEnabledInsertButton();
}

// Cuts the links to the notification center and the services before the rows are dropped, so no
// late call fills them again. The callback is withdrawn only if this pane had been initialized.
void DatabasePane::terminate()
{
    TukNotificationCenter::defaultCenter().removeObserver(this);
    TukAppServices* app = TukAppServices::instance();
    if (mInitialized && app != nullptr)
        app->setEndCellEditing(nullptr);
    mInitialized = false;
    for (QWidget* w : std::initializer_list<QWidget*>{this, mManageRecordButton, mInsertRecordButton,
             mDeleteRecordButton})
        w->setToolTip(QString());
    // The vector is emptied first and both models are reset after it, so neither view keeps
    // indexes of rows that are gone.
    mDatabaseArray.clear();
    mModel1->reload();
    mModel2->reload();
}

void DatabasePane::recordCellEndEditing()
{
    mDatabaseList2->endEditing();
}

// Looked up anew on each call instead of being cached, so a change of database is noticed at once.
// A non-null result also proves that mDBManage is not null; the edit methods rely on this when
// they call setSaved().
DatabaseTable* DatabasePane::table0() const
{
    if (mDBManage == nullptr)
        return nullptr;
    Database* database = mDBManage->getDatabase();
    return database != nullptr ? database->getDatabaseTableAtIndex(0) : nullptr;
}

// ---- Headers, rows, columns ----

void DatabasePane::setHeaderLabel()
{
    QStringList texts;
    Database* database = mDBManage != nullptr ? mDBManage->getDatabase() : nullptr;
    DatabaseTable* table = table0();
    TableField* field = table != nullptr ? table->getField() : nullptr;
    if (table != nullptr) {
        const QString path = TukComFunc::getNSStringFromLPTSTR(database->getDatabasePath());
        QString name;
        // The name stays empty when the database has no path or its file does not exist; the field
        // names are then localized without it.
        if (!path.isEmpty() && QFileInfo::exists(path))
            name = TukComFunc::getNSStringFromLPTSTR(database->getDbName());
        for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
            QString text;
            const char* stored = field != nullptr ? field->getFieldNameAtFieldIndex(n) : nullptr;
            if (stored != nullptr && *stored != '\0') {
                const QString shown = TukComFunc::getLocalizedFieldString(QString::fromUtf8(stored), name, n);
                if (!shown.isNull()) {
                    const QByteArray bytes = cellUtf8(shown);
                    // The localized name is written back into the field when it differs from the
                    // stored one, so the table holds the name the header shows. The comparison
                    // avoids needless writes. This does not call setSaved().
                    if (bytes != QByteArray(stored))
                        field->setFieldNameAtFieldIndex(bytes.constData(), n);
                    // Both values go in with a single arg() call, so a "%1" inside a field's name
                    // is shown as it is and not replaced. A field with the ID F01 and the name
                    // City would read "F01 : City".
                    text = QStringLiteral("%1 : %2").arg(QString::fromLatin1(field->getFieldIDAtIndex(n)), shown);
                }
            }
            texts << text;
        }
        mInsertRecordButton->setEnabled(true);
    } else {
        // Without a table the header shows numbered default texts, with keys such as
        // MENU_INSERTFIELD01.
        for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n)
            texts << mNSBundle->localizedString(QString::asprintf("MENU_INSERTFIELD%02d", n));
        mInsertRecordButton->setEnabled(false);
    }
    mModel2->setHeaderTexts(texts);
}

// Shows a column only if its field's display flag is exactly 1; with no field definition they are
// all hidden. Widths go back to the default here, so a width set by the user lasts until the next
// rebuild.
void DatabasePane::setHideColumn()
{
    DatabaseTable* table = table0();
    if (table == nullptr)
        return;
    const TableField* field = table->getField();
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        mDatabaseList2->setColumnWidth(n - 1, kColumnWidth);
        mDatabaseList2->setColumnHidden(n - 1, field == nullptr || field->getDisplayFlagAtFieldIndex(n) != 1);
    }
}

// The flag marks the indicator change as made by code, so that the signal handler leaves the rows
// alone. This clears the arrow only; the rows' order is the caller's business.
void DatabasePane::removeSort()
{
    mRemovingSort = true;
    mHeader->setSortIndicator(-1, Qt::AscendingOrder);
    mRemovingSort = false;
}

// Rebuilds the rows from the table, in table order, and so undoes any sort. The reset inside drops
// the selection without a selectionChanged signal; callers that want a row selected must do that
// afterwards, as selectedRecode() and selectRow() do.
void DatabasePane::makeDatabaseList()
{
    setHeaderLabel();
    removeSort();
    mDatabaseArray.clear();
    // Without a table no rows are kept: they would belong to a database that is gone.
    if (DatabaseTable* table = table0()) {
        const unsigned count = table->recordCount();
        mDatabaseArray.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            const TableRecord* record = table->getRecord(static_cast<int>(i));
            DatabaseRow& row = mDatabaseArray[i];
            row.check = record->getChecked() != 0;
            row.no = record->getIndex();
        }
    }
    reloadTables();
    // Follows the reset, so widths and hidden states are applied to the columns as the view has
    // just rebuilt them.
    setHideColumn();
    setAllSelectChk();
}

// Goes by the record number, not by the row's position, so it stays right in a sorted list: a row
// with number 7 reads record index 6. The field's ID is used when there is one, else its 1-based
// index. Missing table or cell gives an empty text.
QString DatabasePane::cellText(const DatabaseRow& row, int column) const
{
    const DatabaseTable* table = table0();
    if (table == nullptr)
        return QString();
    const TableField* field = table->getField();
    const int n = column + 1;
    const char* id = field != nullptr ? field->getFieldIDAtIndex(n) : nullptr;
    const char* cell
        = id != nullptr ? table->getCell(row.no - 1, id) : table->getCell(row.no - 1, static_cast<unsigned>(n));
    return cell != nullptr ? QString::fromUtf8(cell) : QString();
}

void DatabasePane::reloadTables()
{
    mModel1->reload();
    mModel2->reload();
}

// ---- States ----

void DatabasePane::setAllSelectChk()
{
    // The empty check is needed because all_of is true for an empty range, which would tick the
    // box with no records.
    const bool all = !mDatabaseArray.empty()
        && std::all_of(mDatabaseArray.begin(), mDatabaseArray.end(), [](const DatabaseRow& r) { return r.check; });
    mAllSelectChk->setChecked(all);
}

void DatabasePane::setEnabledDeleteButtonAndSerch()
{
    DatabaseTable* table = table0();
    if (table != nullptr && table->recordCount() > 0) {
        mManageRecordButton->setEnabled(true);
        bool checked = false;
        // Looks at the records, not the rows, and stops at the first checked one. Delete works on
        // checked records, so the selection plays no part in enabling it.
        for (unsigned i = 0; i < table->recordCount() && !checked; ++i)
            checked = table->getRecord(static_cast<int>(i))->getChecked() != 0;
        mDeleteRecordButton->setEnabled(checked);
        mSerchEText->setEnabled(true);
        mSerchButton->setEnabled(!mSerchEText->text().isEmpty());
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{mManageRecordButton, mDeleteRecordButton, mSerchEText,
                 mSerchButton})
            w->setEnabled(false);
    }
}

void DatabasePane::setEnabledInsertButton()
{
    // Insert acts only on a table, so it is never offered without one.
    mInsertRecordButton->setEnabled(table0() != nullptr && mDatabaseArray.size() < kMaxRecords);
}

void DatabasePane::updateStates()
{
    setEnabledDeleteButtonAndSerch();
    setEnabledInsertButton();
}

void DatabasePane::requestSerchText()
{
    mSerchButton->setEnabled(!mSerchEText->text().isEmpty());
}

// ---- Selection ----

int DatabasePane::selectedRow() const
{
    const QModelIndexList rows = mDatabaseList2->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The way back from a record number to its displayed row. A linear search, since a sort can place
// a number anywhere; -1 if no row has it.
int DatabasePane::rowOfRecordNumber(int no) const
{
    for (std::size_t i = 0; i < mDatabaseArray.size(); ++i)
        if (mDatabaseArray[i].no == no)
            return static_cast<int>(i);
    return -1;
}

// Any row out of range clears the selection, so -1 from rowOfRecordNumber() can be passed straight
// in. The signal handler is held off and selectionDidChange() called once at the end, which also
// reports the case where the view was already empty and would have signalled nothing.
void DatabasePane::selectRow(int row)
{
    mSelecting = true;
    if (row < 0 || row >= static_cast<int>(mDatabaseArray.size())) {
        mDatabaseList2->selectionModel()->clear();
    } else {
        // Stays in the column the user was in. After a reset there is no current cell and its
        // column is -1, so column 0 is taken.
        const QModelIndex index = mModel2->index(row, std::max(0, mDatabaseList2->currentIndex().column()));
        mDatabaseList2->selectionModel()->setCurrentIndex(index,
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        mDatabaseList2->scrollTo(index);
    }
    mSelecting = false;
    selectionDidChange();
}

// Publishes the selection as a 0-based record index, not a row: with the row of record 5 selected,
// services and listeners get 4. No selection is published as -1. Listeners are notified only while
// the label is connected to a database, but the services get the index in any case.
void DatabasePane::selectionDidChange()
{
    const int row = selectedRow();
    const std::int64_t index = row >= 0 ? mDatabaseArray[static_cast<std::size_t>(row)].no - 1 : -1;
    if (TukAppServices* app = TukAppServices::instance())
        app->setMSelectRecordIndex(index);
    if (mUILabelManage != nullptr && mUILabelManage->checkDatabaseConnect())
        postDidSelectRecordNotification(index);
}

void DatabasePane::postDidSelectRecordNotification(std::int64_t index)
{
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxChangeDBRecodeNotification),
        QVariant(), {{QString::fromLatin1(TukNoteKey::DBSelectIndex), QVariant::fromValue<qlonglong>(index)}});
}

void DatabasePane::selectedRecode()
{
    const TukAppServices* app = TukAppServices::instance();
    if (app == nullptr)
        return;
    // The services keep a 0-based index while rows carry 1-based numbers. An index of -1 turns
    // into number 0, which matches no row of a table numbered from 1, and the selection is then
    // left as it is.
    const int row = rowOfRecordNumber(static_cast<int>(app->mSelectRecordIndex() + 1));
    if (row >= 0)
        selectRow(row);
}

// ---- Edits ----

void DatabasePane::commitCheck(int row, bool checked)
{
    DatabaseTable* table = table0();
    DatabaseRow& r = mDatabaseArray[static_cast<std::size_t>(row)];
    TableRecord* record = table != nullptr ? table->getRecord(r.no - 1) : nullptr;
    if (record == nullptr)
        return;
    record->setChecked(checked ? 1 : 0);
    // The row takes what the record reports after the change, so the drawn box and the record
    // agree.
    r.check = record->getChecked() != 0;
    setEnabledDeleteButtonAndSerch();
    setAllSelectChk();
}

void DatabasePane::commitCell(int row, int column, const QString& text)
{
    DatabaseTable* table = table0();
    DatabaseRow& r = mDatabaseArray[static_cast<std::size_t>(row)];
    const TableField* field = table != nullptr ? table->getField() : nullptr;
    if (table == nullptr || table->getRecord(r.no - 1) == nullptr)
        return;
    // Closing an editor that changed nothing is not an edit.
    if (text == cellText(r, column))
        return;
    const QByteArray bytes = cellUtf8(text);
    const char* id = field != nullptr ? field->getFieldIDAtIndex(static_cast<unsigned>(column + 1)) : nullptr;
    // Writes by the same rule cellText() reads by, ID first and index otherwise. If the two
    // differed, an edit could land in another cell than the one shown. The row keeps its place
    // even if the new text would sort elsewhere.
    if (id != nullptr)
        table->setCellAtFieldID(bytes.constData(), r.no - 1, id);
    else
        table->setCellAtFieldIndex(bytes.constData(), r.no - 1, static_cast<unsigned>(column + 1));
    mDBManage->setSaved(1);
    // The selection has not moved but its content may have, so the current index is posted again
    // for listeners to read the new text.
    if (const TukAppServices* app = TukAppServices::instance())
        postDidSelectRecordNotification(app->mSelectRecordIndex());
}

// After a cell is closed the next search starts over at the first record and field, as its text
// may have changed what matches. The selected record is announced again too.
void DatabasePane::cellEditingEnded()
{
    mSerchRecordIndex = 0;
    mSerchFieldIndex = 1;
    const int row = selectedRow();
    if (row >= 0)
        postDidSelectRecordNotification(mDatabaseArray[static_cast<std::size_t>(row)].no - 1);
}

// Runs when the search field is left or confirmed with Enter. New text is then looked for from the
// start, not from the last hit.
void DatabasePane::serchEditingEnded()
{
    mSerchRecordIndex = 0;
    mSerchFieldIndex = 1;
}

void DatabasePane::requestAllCheck()
{
    DatabaseTable* table = table0();
    if (table == nullptr)
        return;
    const unsigned char state = mAllSelectChk->isChecked() ? 1 : 0;
    // Covers the records first and then the rows, so both hold the same state. The rows need no
    // table lookup, as one state goes to them all.
    for (unsigned i = 0; i < table->recordCount(); ++i)
        table->getRecord(static_cast<int>(i))->setChecked(state);
    for (DatabaseRow& r : mDatabaseArray)
        r.check = state != 0;
    // A repaint is enough, because neither the number of rows nor their order has changed; the
    // selection survives.
    mModel1->refresh();
    setEnabledDeleteButtonAndSerch();
}

void DatabasePane::requestInsertRecordButton()
{
    // An open cell is committed first, while its row still stands for the record being edited. The
    // insertion below shifts numbers and positions.
    recordCellEndEditing();
    DatabaseTable* table = table0();
    if (table != nullptr && table->recordCount() < kMaxRecords) {
        const int selected = selectedRow();
        TableRecord record;
        int k = 0;
        // Without a selection the record goes to the end and k is the new count. With one it goes
        // before the selected record and takes over its number, so k is that number. Either way k
        // is the new record's 1-based number.
        if (selected < 0) {
            table->appendRecord(record);
            k = static_cast<int>(table->recordCount());
        } else {
            k = mDatabaseArray[static_cast<std::size_t>(selected)].no;
            table->insertRecord(record, k - 1);
        }
        table->renumberRecords();
        // Makes the rows follow the renumbered records without a rebuild, so a sort survives. With
        // rows 3, 1, 2 and the first one selected, k is 3; that row becomes 4 and the new one is
        // put above it, giving 3, 4, 1, 2. On an append no number reaches k.
        for (DatabaseRow& r : mDatabaseArray)
            if (r.no >= k)
                ++r.no;
        DatabaseRow row;
        row.check = table->getRecord(k - 1)->getChecked() != 0;
        row.no = k;
        // A position in the displayed order, unlike k: the new row appears right above the
        // selected one, or at the bottom.
        const int at = selected < 0 ? static_cast<int>(mDatabaseArray.size()) : selected;
        mDatabaseArray.insert(mDatabaseArray.begin() + at, row);
        if (TukAppServices* app = TukAppServices::instance())
            app->setMSelectRecordIndex(k - 1);
        mDBManage->setSaved(1);
        reloadTables();
        mSelecting = true;
        // The reset has dropped the selection, so the new row is selected here. The services
        // already have its index, and the notification follows below, so the signal handler stays
        // out of it.
        const QModelIndex index = mModel2->index(at, 0);
        mDatabaseList2->selectionModel()->setCurrentIndex(index,
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        mDatabaseList2->scrollTo(index);
        mSelecting = false;
        if (mUILabelManage != nullptr && mUILabelManage->checkDatabaseConnect())
            postDidSelectRecordNotification(k - 1);
    }
    updateStates();
    setAllSelectChk();
}

void DatabasePane::requestDeleteRecordButton()
{
    // Any answer other than 1 deletes nothing.
    if (TukUIAlert::showInfoAlertFromKey(mNSBundle, "RECORDSMANAGERS_DELETE_TITLE", "RECORDSMANAGERS_DELETE_MESSAGE",
            1)
        != 1) {
        updateStates();
        return;
    }
    // A row position, kept up to date below while rows disappear, so that the same record can be
    // selected again at the end.
    int s = selectedRow();
    recordCellEndEditing();
    DatabaseTable* table = table0();
    if (table == nullptr) {
        updateStates();
        return;
    }
    // Runs from the end, so a removal does not shift the records still to be looked at.
    for (int i = static_cast<int>(table->recordCount()) - 1; i >= 0; --i)
        if (table->getRecord(i)->getChecked() != 0)
            table->removeRecordAtIndex(i);
    for (int i = static_cast<int>(mDatabaseArray.size()) - 1; i >= 0; --i) {
        if (!mDatabaseArray[static_cast<std::size_t>(i)].check)
            continue;
        // Keeps s on its record. With s at 3 and rows 1 and 4 checked, removing 4 changes nothing
        // and removing 1 makes s 2. If the selected row itself goes, s becomes -1 and stays there.
        if (i == s)
            s = -1;
        else if (i < s)
            --s;
        mDatabaseArray.erase(mDatabaseArray.begin() + i);
    }
    // Old number to new, then every row and record takes its new number.
    std::vector<int> renumber;
    // The old number has to be read before setIndex() overwrites it. If the remaining records
    // carry 1, 3 and 4, the list becomes 0, 1, 0, 2, 3, and a row with number 4 gets 3. A 0 means
    // that no remaining record had that number, and such a row is left alone.
    for (unsigned i = 0; i < table->recordCount(); ++i) {
        TableRecord* record = table->getRecord(static_cast<int>(i));
        const int old = record->getIndex();
        if (old >= 0) {
            if (renumber.size() <= static_cast<std::size_t>(old))
                renumber.resize(static_cast<std::size_t>(old) + 1, 0);
            renumber[static_cast<std::size_t>(old)] = static_cast<int>(i) + 1;
        }
        record->setIndex(static_cast<int>(i) + 1);
    }
    for (DatabaseRow& r : mDatabaseArray)
        if (r.no >= 0 && static_cast<std::size_t>(r.no) < renumber.size() && renumber[static_cast<std::size_t>(r.no)] != 0)
            r.no = renumber[static_cast<std::size_t>(r.no)];
    mDBManage->setSaved(1);
    reloadTables();
    setEnabledDeleteButtonAndSerch();
    mAllSelectChk->setChecked(false);
    // Selects the surviving record at its new position, or clears the selection for -1. In both
    // cases the services and listeners learn the new index, which may differ although the record
    // is the same.
    selectRow(s);
    updateStates();
}

void DatabasePane::requestManageRecordButton()
{
    manageRecords(false);
}

void DatabasePane::doubleAction()
{
    manageRecords(true);
}

// Common path of the button and the double-click below the last row; the flag is passed on to tell
// them apart. An open cell is committed first, so the manager works on current data.
void DatabasePane::manageRecords(bool lastRecordAdd)
{
    recordCellEndEditing();
    bool ok = false;
    // A callback set in recordsManager takes the place of the dialog and answers in the same way:
    // true means the records were changed.
    if (recordsManager) {
        ok = recordsManager(lastRecordAdd);
    } else {
        RecordsManagersDLG dialog;
        dialog.setIsLastRecordAdd(lastRecordAdd);
        ok = dialog.show();
    }
    if (ok) {
        // The records may have been changed in any way, so the rows are rebuilt, which ends a
        // sort. The selection then comes back from the index held by the services, which is why
        // this order matters.
        makeDatabaseList();
        selectedRecode();
        if (mDBManage != nullptr)
            mDBManage->setSaved(1);
        updateStates();
    }
    const int row = selectedRow();
    if (row >= 0)
        postDidSelectRecordNotification(mDatabaseArray[static_cast<std::size_t>(row)].no - 1);
}

// ---- Search next ----

void DatabasePane::requestSerchButton()
{
    DatabaseTable* table = table0();
    if (table == nullptr)
        return;
    // The search goes on from the field after the last hit. A hit in a record's last field leaves
    // the index past the end, so it moves on to the first field of the next record.
    if (mSerchFieldIndex > dblimits::kFieldsPerRecord) {
        ++mSerchRecordIndex;
        mSerchFieldIndex = 1;
    }
    // Past the last record there is nothing to search, and the click has no effect until the
    // position is set back.
    if (mSerchRecordIndex + 1 > table->recordCount())
        return;
    const QByteArray text = cellUtf8(mSerchEText->text());
    int hitRecord = -1;
    unsigned hitField = 0;
    if (table->serchCell(static_cast<int>(mSerchRecordIndex), mSerchFieldIndex, text.constData(), SEARCHTYPE_CONTAIN, 0,
            &hitRecord, &hitField)
        == 0) {
        TukUIAlert::showInfoAlertFromKey(mNSBundle, "MESS_CHECK", "DBSEARCH_SEARCHCOMPLETE", 0);
        return;
    }
    // The search works in table order. In an unsorted list the hit's row equals its record index,
    // which is tried first; only when the number there does not fit is the row looked up.
    int row = -1;
    if (hitRecord < static_cast<int>(mDatabaseArray.size())
        && mDatabaseArray[static_cast<std::size_t>(hitRecord)].no == hitRecord + 1)
        row = hitRecord;
    else
        row = rowOfRecordNumber(hitRecord + 1);
    if (row >= 0) {
        // Fields count from 1 and columns from 0, so a hit in field 3 opens column 2.
        const QModelIndex index = mModel2->index(row, static_cast<int>(hitField) - 1);
        mSelecting = true;
        mDatabaseList2->selectionModel()->setCurrentIndex(index,
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        mSelecting = false;
        selectionDidChange();
        mDatabaseList2->scrollTo(index);
        // Opens the found cell for typing. The selection has been reported before this, so
        // listeners already know the record.
        mDatabaseList2->edit(index);
    }
    // Has to come after edit(): the opened cell can take the focus from the search field, and
    // serchEditingEnded() would then put the position back to the start, so the next click would
    // find the same cell again.
    mSerchRecordIndex = static_cast<std::uint32_t>(hitRecord);
    mSerchFieldIndex = hitField + 1;
}

// ---- Sorting ----

void DatabasePane::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= dblimits::kFieldsPerRecord)
        return;
    const int row = selectedRow();
    const int no = row >= 0 ? mDatabaseArray[static_cast<std::size_t>(row)].no : -1;
    // Keys are read and folded once per row. Doing it inside the comparison would fetch the cells
    // again for every pair compared.
    std::vector<QString> keys;
    keys.reserve(mDatabaseArray.size());
    for (const DatabaseRow& r : mDatabaseArray)
        keys.push_back(cellText(r, column).toCaseFolded());
    // Positions are sorted instead of rows, so that keys[i] keeps belonging to row i. Keys "b10",
    // "b2" and "a" give the order 2, 1, 0.
    std::vector<std::size_t> order_(mDatabaseArray.size());
    std::iota(order_.begin(), order_.end(), 0);
    // Stable, so rows with equal keys keep the order they had, in descending order too, because
    // that direction tests c > 0 rather than reversing the result. Sorting by one column and then
    // another therefore keeps the first order within equal values.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        const int c = naturalCompare(keys[a], keys[b]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<DatabaseRow> sorted;
    sorted.reserve(mDatabaseArray.size());
    for (std::size_t i : order_)
        sorted.push_back(std::move(mDatabaseArray[i]));
    // Swaps the contents; the models hold a reference to this very vector and see the new order
    // after the reset.
    mDatabaseArray.swap(sorted);
    reloadTables();
    if (no >= 0)
        selectRow(rowOfRecordNumber(no));
}

// The table was left in its own order by the sort, so rebuilding the rows from it is all that is
// needed. The selected record is found again by number; with none selected, the published index is
// not touched.
void DatabasePane::removeSortKeepingSelection()
{
    const int row = selectedRow();
    const int no = row >= 0 ? mDatabaseArray[static_cast<std::size_t>(row)].no : -1;
    makeDatabaseList();
    if (no >= 0)
        selectRow(rowOfRecordNumber(no));
}

// ---- Notifications ----

void DatabasePane::reDrawHeader(const TukNotification&)
{
    // Touches header texts, widths and visibility; rows, sort and selection remain.
    setHeaderLabel();
    setHideColumn();
}

void DatabasePane::reDrawTable(const TukNotification& note)
{
    makeDatabaseList();
    // For "selectDB" the selection is cleared and -1 published. For other senders the record index
    // held by the services decides which row is selected again.
    if (note.userInfo.value(QString::fromLatin1(TukNoteKey::object)).toString() == QLatin1String("selectDB"))
        selectRow(-1);
    else
        selectedRecode();
    updateStates();
}

void DatabasePane::updateDatabasePane(const TukNotification& note)
{
    makeDatabaseList();
    const QObject* poster = note.objectAsQObject();
    // Matches the poster by class name, which spares including its header. The value is used as a
    // row, which fits because makeDatabaseList() has just put the rows in table order. A missing
    // or non-numeric value converts to 0 and selects the first row.
    if (poster != nullptr && poster->inherits("DBSearchDLG") && !note.userInfo.isEmpty())
        selectRow(note.userInfo.value(QString::fromLatin1(TukNoteKey::SelectRecode)).toInt());
    updateStates();
}
