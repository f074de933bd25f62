// The staged file stays in its own database; the table reads its cells from there, so a large file is never
// copied into the view. At OK everything is checked and the new records are built before the base database is
// loaded: a refused or failed OK leaves the current database and its modified flag as they were.
#include "app/dialogs/DBConnectDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukUIAlert.h"
#include "app/dialogs/ImportRecordCells.h"
#include "app/dialogs/PopTableHeaderView.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DbEncoding.h"
#include "core/files/FileManager.h"
#include "core/settings/AppSettingManager.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Lets a user choose rows of a delimited text file, assign its columns to fields and append the
// chosen rows to a database that it then loads. initControls stages the file through makeDBList,
// fills the database list and builds the column menus; the slots for the radios, check box and
// pull-downs rebuild the table and menus from that state. The chosen rows live as flags in
// mImportDBArray and the column choices in mSelectMenu, and the view's selection is kept in step
// with the flags. Two layouts depend on mode and title check box: titleLayout hides record 0 and
// takes field names from it, titleShown shows it greyed. ok checks the counts and hands over to
// importRows.
constexpr int kRowHeight = 32;
constexpr int kNameLimit = 32;
constexpr int kValueLimit = 80;

void criticalAlert(const TukBundle* bundle, const char* key)
{
    TukUIAlert::showCriticalAlertFromKey(bundle, "MESS_CHECK", key, 0);
}

// The first `limit` UTF-16 units of a text, never ending inside a surrogate pair.
QByteArray cutToUnits(const QByteArray& utf8, int limit)
{
    // A text of at most `limit` bytes has at most as many units.
    if (utf8.size() <= limit)
        return utf8;
    // The limit counts UTF-16 units, so the bytes have to be decoded first: 30 three-byte
    // characters are 90 bytes but 30 units, and pass a limit of 80 uncut.
    QString text = QString::fromUtf8(utf8);
    if (text.size() <= limit)
        return utf8;
    qsizetype end = limit;
    // With a limit of 80, a pair that starts at unit 79 would lose its second half; the cut then
    // falls back to 79 units, because a lone surrogate does not convert to valid UTF-8.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end).toUtf8();
}

// Tells whether cutToUnits would shorten this cell. Both measure UTF-16 units and both skip
// decoding when the byte count already fits, so the warning and the later cut agree. A null cell
// counts as short.
bool longerThan(const char* cell, int limit)
{
    if (cell == nullptr)
        return false;
    const std::size_t bytes = std::strlen(cell);
    if (bytes <= static_cast<std::size_t>(limit))
        return false;
    return QString::fromUtf8(cell, static_cast<qsizetype>(bytes)).size() > limit;
}

// The name part of a field entry's title ("FLD03 : Name"), or the whole title.
QString entryName(const QString& title)
{
    // The first separator ends the field number: in "FLD03 : Name" it stands at 5 and the name
    // starts at 8. A name that itself contains " : " stays whole. The entry for no field has no
    // number and is returned as it is.
    const qsizetype at = title.indexOf(QStringLiteral(" : "));
    return at < 0 ? title : title.mid(at + 3);
}

// An empty result means the folder could not be found; setLinkDBPopup skips such a folder.
QString settingFolderPath(const char* child)
{
    std::string path;
    if (!FileManager::getAppSettingDirectory(path))
        return QString();
    return QDir(QString::fromStdString(path)).filePath(QString::fromLatin1(child));
}

QString labelFolderPath(const char* child)
{
    std::string path;
    if (!FileManager::getLabelDirectory(path))
        return QString();
    return QDir(QString::fromStdString(path)).filePath(QString::fromLatin1(child));
}

} // namespace

// The rows of the staged file as the table shows them: column 0 the row number, 1 to 22 the cells.
class DBConnectTableModel : public QAbstractTableModel {
public:
    // Holds no rows of its own: counts and cells are asked from the dialog on each call, so after
    // the dialog changes its array or layout it has to call reset.
    explicit DBConnectTableModel(DBConnectDLG* owner)
        : mOwner(owner)
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : mOwner->rowCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The extra column is the row number in front of the fields. A valid parent answers 0, as
        // a flat table has no child rows.
        return parent.isValid() ? 0 : dblimits::kFieldsPerRecord + 1;
    }

    bool isTitleRow(int row) const { return row == 0 && mOwner->titleShown(); }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Without flags the title row is drawn disabled and cannot be picked with the mouse or
        // keyboard.
        if (!index.isValid() || isTitleRow(index.row()))
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row();
        // View row and record differ by one in the titleLayout case: row 0 then shows record 1.
        const int record = mOwner->recordOfRow(row);
        if (role == Qt::DisplayRole) {
            if (index.column() == 0) {
                if (isTitleRow(row))
                    return QStringLiteral("Title");
                const int line = mOwner->mImportDBArray[static_cast<std::size_t>(record)].line;
                return QString::number(mOwner->titleRowOn() ? line - 1 : line);
            }
            return mOwner->cellText(record, index.column());
        }
        if (role == Qt::BackgroundRole && index.column() > 0)
            return isTitleRow(row) ? mOwner->window()->palette().color(QPalette::Midlight) : QColor(Qt::white);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }

    void reset()
    {
        // The dialog's data has already changed when this runs; the reset makes the view drop its
        // selection and ask for everything again.
        beginResetModel();
        endResetModel();
    }

private:
    DBConnectDLG* mOwner;
};

DBConnectDLG::DBConnectDLG()
{
    // buildUi puts its widgets into sWindow at once, so the base constructor must have made the
    // window. A virtual call from a constructor reaches this class's version, not that of a class
    // derived from it.
    buildUi();
    awakeFromNib();
}

DBConnectDLG::~DBConnectDLG()
{
    // The table and its header call back into this dialog: they go while it is whole.
    delete sWindow;
    sWindow = nullptr;
}

void DBConnectDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("DBConnectDLG"));
    sWindow->resize(820, 560);
    auto* column = new QVBoxLayout(sWindow);

    auto* modeRow = new QHBoxLayout;
    mNewRadio = new QRadioButton(sWindow);
    mNewRadio->setObjectName(QStringLiteral("dbTypeRadio1"));
    mExistingRadio = new QRadioButton(sWindow);
    mExistingRadio->setObjectName(QStringLiteral("dbTypeRadio2"));
    mDbTypeGroup = new QButtonGroup(sWindow);
    // mode() reads these ids: 1 is a new database, 2 an existing one.
    mDbTypeGroup->addButton(mNewRadio, 1);
    mDbTypeGroup->addButton(mExistingRadio, 2);
    mNewRadio->setChecked(true);
    mLinkDBPopup = new QComboBox(sWindow);
    mLinkDBPopup->setObjectName(QStringLiteral("linkDBPopup"));
    mLinkDBPopup->setMinimumWidth(200);
    modeRow->addWidget(mNewRadio);
    modeRow->addSpacing(16);
    modeRow->addWidget(mExistingRadio);
    modeRow->addWidget(mLinkDBPopup);
    modeRow->addStretch(1);
    column->addLayout(modeRow);

    auto* optionRow = new QHBoxLayout;
    mTitleRowChk = new QCheckBox(sWindow);
    mTitleRowChk->setObjectName(QStringLiteral("titleRowChk"));
    mAllSelect = new QPushButton(sWindow);
    mAllSelect->setObjectName(QStringLiteral("allSelect"));
    // Inside a dialog an auto-default button can be pressed by the Enter key; this keeps Enter
    // from selecting all rows.
    mAllSelect->setAutoDefault(false);
    mCharCodeTitle = new QLabel(sWindow);
    mCharCodeTitle->setObjectName(QStringLiteral("charCodeTitle"));
    mCharCode = new QComboBox(sWindow);
    mCharCode->setObjectName(QStringLiteral("charCode"));
    optionRow->addWidget(mTitleRowChk);
    optionRow->addSpacing(16);
    optionRow->addWidget(mAllSelect);
    optionRow->addStretch(1);
    optionRow->addWidget(mCharCodeTitle);
    optionRow->addWidget(mCharCode);
    column->addLayout(optionRow);
    mSplitNote = new QLabel(sWindow);
    mSplitNote->setObjectName(QStringLiteral("splitNote"));
    mSplitNote->setWordWrap(true);
    column->addWidget(mSplitNote);

    mTableList = new QTableView(sWindow);
    mTableList->setObjectName(QStringLiteral("tableList"));
    mModel = new DBConnectTableModel(this);
    // The window owns the model, so it is deleted together with sWindow in the destructor.
    mModel->setParent(sWindow);
    mHeader = new PopTableHeaderView(mTableList);
    mHeader->setObjectName(QStringLiteral("PopTableHeaderView"));
    mTableList->setHorizontalHeader(mHeader);
    mTableList->setModel(mModel);
    mHeader->setFixedHeight(kRowHeight);
    mHeader->setStretchLastSection(false);
    mHeader->setMinimumSectionSize(30);
    mTableList->verticalHeader()->hide();
    mTableList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mTableList->verticalHeader()->setDefaultSectionSize(kRowHeight);
    mTableList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTableList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mTableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTableList->setWordWrap(false);
    mTableList->setShowGrid(true);
    mTableList->setItemDelegate(new recordCell(mTableList));
    // A column delegate takes precedence over the table's general one, so the row numbers are
    // drawn differently from the cells.
    mTableList->setItemDelegateForColumn(0, new TitleRecordCell(mTableList));
    mTableList->setColumnWidth(0, 56);
    // A bar that is always there gives the corner widget its place above it and keeps the viewport
    // width, from which setHideColumn works out the columns, independent of the number of rows.
    mTableList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* corner = new CustomCornerView(mTableList);
    corner->setFixedHeight(kRowHeight);
    mTableList->addScrollBarWidget(corner, Qt::AlignTop);
    column->addWidget(mTableList, 1);

    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);

    // The columns share the table's width once the window has its size.
    sWindow->installEventFilter(this);

    // The user signals are used on purpose: setChecked and setCurrentIndex do not emit clicked or
    // activated, so initControls can fill the controls without starting these slots.
    connect(mDbTypeGroup, &QButtonGroup::idClicked, this, &DBConnectDLG::requestDBTypwRadio);
    connect(mLinkDBPopup, &QComboBox::activated, this, &DBConnectDLG::requestLinkDBPopup);
    connect(mTitleRowChk, &QCheckBox::clicked, this, &DBConnectDLG::requestTitleRowChk);
    connect(mAllSelect, &QPushButton::clicked, this, &DBConnectDLG::requestAllSelect);
    connect(mCharCode, &QComboBox::activated, this, &DBConnectDLG::changeCharCode);
    // The selection model exists since setModel above, and a later setModel would replace it and
    // lose this connection. The slot ignores changes made while the dialog itself is resetting or
    // restoring the selection, since those would overwrite the flags being restored.
    connect(mTableList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (mSyncingSelection)
            return;
        writeSelectedFlags();
        enableDisable();
    });
}

bool DBConnectDLG::eventFilter(QObject* watched, QEvent* event)
{
    // At the Show event the layout may not have sized the table yet, so the widths are worked out
    // on the next turn of the event loop. The event itself is passed on.
    if (watched == sWindow && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &DBConnectDLG::setHideColumn);
    return SubDialogBase::eventFilter(watched, event);
}

void DBConnectDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_DBCONNECTION"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    mNewRadio->setText(TukLocalizedString("STR_NEWDB"));
    mExistingRadio->setText(TukLocalizedString("STR_ADDRESSDB"));
    mTitleRowChk->setText(TukLocalizedString("STR_TITLEROW"));
    mAllSelect->setText(TukLocalizedString("STR_SELECT_ALL"));
    mCharCodeTitle->setText(TukLocalizedString("STR_ENCODE_TITLE"));
    mSplitNote->setText(TukLocalizedString("STR_IMPORT_SPLIT"));
}

int DBConnectDLG::mode() const
{
    // No checked button gives the id -1 and counts as mode 1.
    return mDbTypeGroup->checkedId() == 2 ? 2 : 1;
}

bool DBConnectDLG::titleRowOn() const
{
    return mTitleRowChk->isChecked();
}

int DBConnectDLG::rowCount() const
{
    const int records = static_cast<int>(mImportDBArray.size());
    // With titleLayout a file of 5 records has 4 rows; an empty file stays at 0 instead of
    // becoming -1. In the titleShown case the title record does count as a row.
    return titleLayout() ? std::max(0, records - 1) : records;
}

// Takes a record index, not a view row, and a column from 1. A missing file, a column out of range
// or an absent cell gives an empty array; the result is a copy of the text, independent of the
// staged table.
QByteArray DBConnectDLG::cellBytes(int record, int column) const
{
    const DatabaseTable* table = mImportDB != nullptr ? mImportDB->getDatabaseTableAtIndex(0) : nullptr;
    if (table == nullptr || column < 1 || column > dblimits::kFieldsPerRecord)
        return QByteArray();
    const char* text = table->getCell(record, static_cast<unsigned int>(column));
    return text != nullptr ? QByteArray(text) : QByteArray();
}

QString DBConnectDLG::cellText(int record, int column) const
{
    return QString::fromUtf8(cellBytes(record, column));
}

int DBConnectDLG::columnField(int column) const
{
    return column >= 1 && column <= dblimits::kFieldsPerRecord ? mSelectMenu[static_cast<std::size_t>(column)].field : 0;
}

int DBConnectDLG::selectedRecordCount() const
{
    return static_cast<int>(std::count_if(mImportDBArray.begin(), mImportDBArray.end(),
        [](const ImportRow& row) { return row.selected; }));
}

QString DBConnectDLG::noneText() const
{
    return TukLocalizedString("STR_FIELD_NONE");
}

// The display name of a field in the general database from the settings. When any link of that
// chain is missing the number stands in, such as "FLD03" for field 3, so a menu entry is not left
// without a name.
QString DBConnectDLG::generalFieldName(int field) const
{
    const Database* general = mSettingManage != nullptr ? mSettingManage->getDefaultGeneralRef() : nullptr;
    const DatabaseTable* table = general != nullptr ? general->getDatabaseTableAtIndex(0) : nullptr;
    const TableField* fields = table != nullptr ? table->getField() : nullptr;
    const char* name = fields != nullptr ? fields->getFieldNameAtFieldIndex(static_cast<unsigned int>(field)) : nullptr;
    if (name == nullptr)
        return QString::asprintf("FLD%02d", field);
    return TukComFunc::getLocalizedFieldString(QString::fromUtf8(name), QStringLiteral("DefaultGeneral"), field);
}

bool DBConnectDLG::show()
{
    // Cleared before each run, so an early return or a cancelled dialog does not report the result
    // of a previous run.
    mSelOK = false;
    setControlString();
    initControls();
    // Every encoding the dialog offers reads the file as refused again: nothing to choose from, so the message
    // is the whole answer.
    if (mRefusedEncoding)
        return false;
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}

// Stages the file at mImportDBPath and rebuilds the rows and the field count. On entry code is the
// encoding to try, on success it holds the one the import settled on; after a failure it is
// unchanged and the dialog is left with no rows. Every row starts unchosen, so callers must
// refresh the table and the column menus afterwards.
void DBConnectDLG::makeDBList(unsigned int* code)
{
    mRefusedEncoding = false;
    mImportDBArray.clear();
    mImportDB.reset();
    mImportFieldCount = 0;

    const QFileInfo file(mImportDBPath);
    const QString suffix = file.suffix().toLower();
    DATABASEEXTTYPE dialect = DATABASEEXTTYPE_COMMA;
    // The suffix was lower-cased, so DATA.CSV is accepted too. Csv is split at commas, txt at
    // tabs; any other suffix leaves readable false, which ends in the failure branch below.
    bool readable = file.isFile() && (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"));
    if (suffix == QLatin1String("txt"))
        dialect = DATABASEEXTTYPE_TAB;
    if (readable && file.size() > kMaxImportFileBytes) {
        criticalAlert(mNSBundle, TUK_KEY("MESS_ERR_IMPORTFILESIZE"));
        return;
    }
    Database* staged = nullptr;
    if (readable && mDBManage != nullptr)
        mDBManage->create(nullptr, &staged);
    // Ownership passes to the member here. The pointer stays null when the file is not readable or
    // there is no database manager, and the null test below then keeps importDB from being called.
    mImportDB.reset(staged);
    CHARCODE charCode = static_cast<CHARCODE>(*code);
    const QByteArray path = mImportDBPath.toUtf8();
    // One record more than is shown tells a file that holds too many.
    if (mImportDB == nullptr ||
        mDBManage->importDB(path.constData(), dialect, &charCode, mImportDB.get(), dbencoding::defaultLanguage(),
            kMaxImportRows + 1) != TUK_OK) {
        mImportDB.reset();
        // The reason and the encoding from one open that never waits: the file may have become a pipe since it
        // was looked at above.
        bool unreadEncoding = false;
        const QString why = FileFailureText::forTextFile(mImportDBPath, *code == CHARCODE_UTF8,
            TUK_KEY("MESS_DO_IMPORT_UTF8"), &unreadEncoding);
        // A file turned away for its type or suffix is not counted as a refused encoding, so show
        // still opens the dialog for it.
        mRefusedEncoding = readable && unreadEncoding;
        TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", mImportDBPath, why);
        return;
    }
    *code = charCode;
    const DatabaseTable* table = mImportDB->getDatabaseTableAtIndex(0);
    int records = table != nullptr ? static_cast<int>(table->recordCount()) : 0;
    // A file of 10500 records arrives here as 10001, is cut to 10000 rows and the user is told; a
    // file of exactly 10000 passes without a message.
    if (records > kMaxImportRows) {
        records = kMaxImportRows;
        criticalAlert(mNSBundle, TUK_KEY("MESS_ERR_MAXRECORD_IMPORT"));
    }
    mImportDBArray.resize(static_cast<std::size_t>(records));
    for (int p = 0; p < records; ++p) {
        mImportDBArray[static_cast<std::size_t>(p)].line = p + 1;
        const TableRecord* record = table->getRecord(p);
        // Finds the rightmost non-empty cell over all records. Each record is searched from the
        // last field down to the widest found so far: with 5 known, a record whose cell 7 is
        // filled raises the count to 7, and one with nothing beyond 5 changes nothing. Columns
        // that are empty throughout at the right end are thus left out.
        for (int n = dblimits::kFieldsPerRecord; n > mImportFieldCount; --n) {
            const char* cell = record->getCellAtFieldIndex(static_cast<unsigned int>(n));
            if (cell != nullptr && cell[0] != '\0') {
                mImportFieldCount = n;
                break;
            }
        }
    }
}

// The order matters: makeDBList supplies the rows and field count, setLinkDBPopup the choice that
// makeLinkDB loads, and makeLinkDB the field names that setupTableColumn puts into the menus.
void DBConnectDLG::initControls()
{
    mTitleRowChk->setChecked(false);
    mCharCode->clear();
    mCharCode->addItem(TukLocalizedString("LIST_ANSI"));
    mCharCode->addItem(TukLocalizedString("LIST_UTF8"));
    unsigned int code = CHARCODE_DEFAULT;
    makeDBList(&code);
    mCharCode->setCurrentIndex(code == CHARCODE_UTF8 ? 1 : 0);
    setLinkDBPopup();
    makeLinkDB();
    reloadTable();
    setupTableColumn();
    enableDisable();
}

void DBConnectDLG::setControlValues()
{
    okButton->setEnabled(false);
    mTableList->setFocus();
}

void DBConnectDLG::reloadTable()
{
    // The row flags have to outlive the reset. A selection change reported during it would make
    // writeSelectedFlags clear them, and setSelectRows could not restore the selection.
    mSyncingSelection = true;
    mModel->reset();
    mSyncingSelection = false;
}

// Rebuilds every column's header and choice for the present layout, so earlier choices by the user
// are dropped. It needs the staged file and, in mode 2, the linked field names to be up to date.
void DBConnectDLG::setupTableColumn()
{
    const QString none = noneText();
    const bool titles = titleLayout();
    for (int column = 1; column <= dblimits::kFieldsPerRecord; ++column) {
        Choice& choice = mSelectMenu[static_cast<std::size_t>(column)];
        PopTableHeaderCell* cell = mHeader->resetCell(column);
        if (column > mImportFieldCount) {
            cell->setCellType(PopTableHeaderCell::Blank);
            cell->menu()->addAction(QStringLiteral(" "));
            // Clearing the choice keeps a column beyond the file's width from holding a field that
            // other columns could then not take.
            choice = Choice();
            continue;
        }
        if (titles) {
            // The first record names the column; column n feeds field n.
            QString title = cellText(0, column);
            if (title.isEmpty())
                title = generalFieldName(column);
            cell->setCellType(PopTableHeaderCell::PlainTitle);
            cell->menu()->addAction(title);
            cell->setTitle(title);
            // A title that reads the same as the text for no field leaves the column out of the
            // import.
            choice = Choice{title, title == none ? 0 : column};
            continue;
        }
        cell->setCellType(PopTableHeaderCell::FieldChoice);
        cell->setTitle(none + QLatin1Char(' '));
        QAction* noneEntry = cell->menu()->addAction(none);
        noneEntry->setData(0);
        noneEntry->setCheckable(true);
        connect(noneEntry, &QAction::triggered, this, [this, noneEntry] { menuChoice2(noneEntry); });
        for (int field = 1; field <= dblimits::kFieldsPerRecord; ++field) {
            // The list starts at 0 while fields start at 1. A missing or empty name falls through
            // to the general one below.
            QString name = mode() == 2 ? mLinkFieldNames.value(field - 1) : QString();
            if (name.isEmpty())
                name = generalFieldName(field);
            QAction* entry = cell->menu()->addAction(QString::asprintf("FLD%02d", field) + QStringLiteral(" : ") + name);
            entry->setData(field);
            entry->setCheckable(true);
            connect(entry, &QAction::triggered, this, [this, entry] { menuChoice2(entry); });
        }
        choice = Choice{none, 0};
        noneEntry->setChecked(true);
    }
    PopTableHeaderCell* numbers = mHeader->resetCell(0);
    numbers->setCellType(PopTableHeaderCell::PlainTitle);
    numbers->setEnabled(false);
    // Runs after the loop because it compares columns with each other and needs every menu built
    // and every choice back at none.
    if (!titles && mode() == 2 && titleRowOn() && rowCount() > 0)
        autoMapColumns();
    refreshEntryStates();
    setHideColumn();
    mHeader->viewport()->update();
    enableDisable();
}

void DBConnectDLG::autoMapColumns()
{
    // Each column takes the field whose name is its title; a field already taken by a column to its left is
    // not taken again.
    const auto takenElsewhere = [this](int field, int column) {
        // Columns to the right still hold field 0 when this is asked, so in effect the columns to
        // the left are compared. Field 0 is exempt, as any number of columns may feed nothing.
        for (int other = 1; other <= dblimits::kFieldsPerRecord; ++other)
            if (other != column && field != 0 && mSelectMenu[static_cast<std::size_t>(other)].field == field)
                return true;
        return false;
    };
    for (int column = 1; column <= mImportFieldCount; ++column) {
        PopTableHeaderCell* cell = mHeader->headerCell(column);
        const QString title = cellText(0, column);
        Choice& choice = mSelectMenu[static_cast<std::size_t>(column)];
        for (QAction* entry : cell->entries()) {
            if (entryName(entry->text()) != title)
                continue;
            const int field = entry->data().toInt();
            if (column == 1) {
                choice = Choice{entry->text(), field};
                break;
            }
            // If columns 2 and 3 are both titled "City" and field 5 has that name, column 2 gets
            // field 5 and column 3 finds it taken and gets none.
            choice = takenElsewhere(field, column) ? Choice{noneText(), 0} : Choice{entry->text(), field};
        }
    }
    // The choices are now put through menuChoice2 as if picked by hand, so check marks and greyed
    // entries match them. A column without a match finds its own entry for none, which carries
    // field 0.
    for (int column = 1; column <= mImportFieldCount; ++column) {
        PopTableHeaderCell* cell = mHeader->headerCell(column);
        for (QAction* entry : cell->entries()) {
            if (entry->data().toInt() == mSelectMenu[static_cast<std::size_t>(column)].field) {
                cell->setTitle(entry->text());
                menuChoice2(entry);
                break;
            }
        }
    }
}

// Serves both a user's pick and autoMapColumns. The action does not say which column it belongs
// to, so the column is found by looking for the menu that contains it.
void DBConnectDLG::menuChoice2(QAction* sender)
{
    if (sender == nullptr)
        return;
    for (int column = 1; column <= dblimits::kFieldsPerRecord; ++column) {
        PopTableHeaderCell* cell = mHeader->headerCell(column);
        if (cell == nullptr || !cell->entries().contains(sender))
            continue;
        // A checkable action toggles when triggered, so picking the checked entry again would
        // uncheck it; setting every entry anew leaves exactly the picked one checked.
        for (QAction* entry : cell->entries())
            entry->setChecked(entry == sender);
        mSelectMenu[static_cast<std::size_t>(column)] = Choice{sender->text(), sender->data().toInt()};
        break;
    }
    refreshEntryStates();
    enableDisable();
}

void DBConnectDLG::refreshEntryStates()
{
    // A field chosen by one column is greyed in every other; none is always there.
    for (int column = 1; column <= dblimits::kFieldsPerRecord; ++column) {
        PopTableHeaderCell* cell = mHeader->headerCell(column);
        if (cell == nullptr || cell->cellType() != PopTableHeaderCell::FieldChoice)
            continue;
        for (QAction* entry : cell->entries()) {
            const int field = entry->data().toInt();
            bool taken = false;
            // The column's own choice is not counted: when column 2 feeds field 5, FLD05 is greyed
            // in the other columns but stays enabled in column 2. For field 0 the loop does not
            // run, so none stays enabled.
            for (int other = 1; other <= dblimits::kFieldsPerRecord && field != 0; ++other)
                taken |= other != column && mSelectMenu[static_cast<std::size_t>(other)].field == field;
            entry->setEnabled(!taken);
        }
    }
}

void DBConnectDLG::setHideColumn()
{
    // With no fields the division below would be by zero; with no rows the widths are left as they
    // are.
    if (rowCount() == 0 || mImportFieldCount == 0) {
        for (int column = 1; column <= dblimits::kFieldsPerRecord; ++column)
            mTableList->setColumnHidden(column, mImportFieldCount == 0 || column > mImportFieldCount);
        return;
    }
    const int spare = mTableList->viewport()->width() - mTableList->columnWidth(0) - (mImportFieldCount + 1) * 2;
    // Shares the free width evenly, but not below 100 pixels. With a viewport of 796 and 5 fields,
    // 796 - 56 - 12 leaves 728, or 145 each; with 22 fields the share would be 31, so 100 is used
    // and the table scrolls sideways.
    const int width = std::max(100, spare / mImportFieldCount);
    for (int column = 1; column <= dblimits::kFieldsPerRecord; ++column) {
        const bool shown = column <= mImportFieldCount;
        mTableList->setColumnHidden(column, !shown);
        if (shown)
            mTableList->setColumnWidth(column, width);
    }
}

void DBConnectDLG::enableDisable()
{
    mLinkDBPopup->setEnabled(mode() == 2);
    bool mapped = false;
    for (int column = 1; column <= dblimits::kFieldsPerRecord; ++column)
        mapped |= mSelectMenu[static_cast<std::size_t>(column)].field != 0;
    // An import needs at least one column that feeds a field and at least one chosen record. This
    // has to run after each change to the choices or flags.
    okButton->setEnabled(mapped && selectedRecordCount() > 0);
}

void DBConnectDLG::setLinkDBPopup()
{
    mLinkDBList.clear();
    for (const QString& folder : {settingFolderPath("Database"), labelFolderPath("Database")}) {
        if (folder.isEmpty())
            continue;
        // Plain files of the folder only; their names are used as the folder lists them.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& file : files) {
            if (file.suffix() != QLatin1String("vqdb") || mDBManage == nullptr)
                continue;
            Database* scratch = nullptr;
            mDBManage->create(nullptr, &scratch);
            std::unique_ptr<Database> owned(scratch);
            const QByteArray path = file.absoluteFilePath().toUtf8();
            // Each file is loaded into a scratch database to learn the name stored inside it; one
            // that does not load is left out of the list.
            if (owned == nullptr || mDBManage->load(path.constData(), owned.get()) != TUK_OK)
                continue;
            // The name is the key, so a database in the label folder, read second, replaces one of
            // the same name from the settings folder.
            mLinkDBList.insert(TukComFunc::getNSStringFromLPTSTR(owned->getDbName()), file.absoluteFilePath());
        }
    }
    mLinkDBPopup->clear();
    QStringList names = mLinkDBList.keys();
    // Each one found is moved to the front in turn, so DefaultGeneral ends up first,
    // DefaultAddress second and the rest follow in the map's sorted order.
    for (const QString& builtIn : {QStringLiteral("DefaultAddress"), QStringLiteral("DefaultGeneral")})
        if (names.removeOne(builtIn))
            names.prepend(builtIn);
    // The shown text is localized; the raw name goes along as item data because it is the key into
    // mLinkDBList.
    for (const QString& name : names)
        mLinkDBPopup->addItem(mNSBundle->localizedString(name), name);
    if (mLinkDBPopup->count() > 0)
        mLinkDBPopup->setCurrentIndex(0);
}

void DBConnectDLG::makeLinkDB()
{
    mLinkDB.reset();
    mLinkFieldNames.clear();
    const QString path = mLinkDBList.value(mLinkDBPopup->currentData().toString());
    Database* scratch = nullptr;
    if (mDBManage != nullptr)
        mDBManage->create(nullptr, &scratch);
    mLinkDB.reset(scratch);
    const QByteArray file = path.toUtf8();
    // After a failed load the table is removed, so that a partly read one supplies neither field
    // names nor a record count to ok.
    if (mLinkDB != nullptr && !path.isEmpty() && mDBManage->load(file.constData(), mLinkDB.get()) != TUK_OK)
        mLinkDB->deleteTableAtIndex(0);
    const DatabaseTable* table = mLinkDB != nullptr ? mLinkDB->getDatabaseTableAtIndex(0) : nullptr;
    const TableField* fields = table != nullptr ? table->getField() : nullptr;
    const QString dbName = mLinkDB != nullptr ? TukComFunc::getNSStringFromLPTSTR(mLinkDB->getDbName()) : QString();
    for (int n = 1; n <= dblimits::kFieldsPerRecord; ++n) {
        const char* name = fields != nullptr ? fields->getFieldNameAtFieldIndex(static_cast<unsigned int>(n)) : nullptr;
        // One entry is added for every field, empty where there is no name, so that position n - 1
        // belongs to field n.
        mLinkFieldNames << (name != nullptr ? TukComFunc::getLocalizedFieldString(QString::fromUtf8(name), dbName, n)
                                            : QString());
    }
}

// Copies the view's selection into the flags, from scratch each time. In the titleLayout case view
// row 0 is record 1, hence the offset; in the titleShown case row 0 is skipped even when a
// selected range covers it.
void DBConnectDLG::writeSelectedFlags()
{
    for (ImportRow& row : mImportDBArray)
        row.selected = false;
    const int offset = titleLayout() ? 1 : 0;
    const int rows = rowCount();
    const QItemSelection selection = mTableList->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = std::max(0, range.top()); row <= range.bottom() && row < rows; ++row) {
            if (row == 0 && titleShown())
                continue;
            mImportDBArray[static_cast<std::size_t>(row + offset)].selected = true;
        }
    }
}

// The reverse of writeSelectedFlags: selects in the view what the flags say, for use after a reset
// has emptied the selection.
void DBConnectDLG::setSelectRows()
{
    const int offset = titleLayout() ? 1 : 0;
    const int rows = rowCount();
    const int lastColumn = dblimits::kFieldsPerRecord;
    QItemSelection selection;
    int runStart = -1;
    // Neighbouring chosen rows are joined into one range, which keeps the selection small for
    // thousands of rows. The loop goes one step past the last row to close a run that reaches the
    // end: with 5 rows and 1, 2 and 4 chosen it makes 1 to 2 and, at row 5, 4 to 4.
    for (int row = 0; row <= rows; ++row) {
        const bool chosen = row < rows && !(row == 0 && titleShown()) &&
            mImportDBArray[static_cast<std::size_t>(row + offset)].selected;
        if (chosen && runStart < 0)
            runStart = row;
        if (!chosen && runStart >= 0) {
            selection.select(mModel->index(runStart, 0), mModel->index(row - 1, lastColumn));
            runStart = -1;
        }
    }
    mSyncingSelection = true;
    mTableList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    mSyncingSelection = false;
    // The selection handler was held off above, so the flags and the OK button are brought up to
    // date by hand.
    writeSelectedFlags();
    enableDisable();
}

void DBConnectDLG::requestDBTypwRadio()
{
    enableDisable();
    // The title record was hidden or greyed: it is never chosen across a change of layout.
    if (!mImportDBArray.empty() && titleRowOn())
        mImportDBArray.front().selected = false;
    reloadTable();
    setupTableColumn();
    // Has to come after reloadTable, which empties the view's selection; the flags kept in
    // mImportDBArray bring it back.
    setSelectRows();
}

void DBConnectDLG::requestLinkDBPopup()
{
    // The rows do not change here, so their selection is left alone; the column choices start over
    // with the new database's field names.
    makeLinkDB();
    setupTableColumn();
}

void DBConnectDLG::requestTitleRowChk()
{
    // The flags survive the change of layout; the title record is never chosen.
    if (!mImportDBArray.empty() && titleRowOn())
        mImportDBArray.front().selected = false;
    reloadTable();
    setupTableColumn();
    setSelectRows();
}

void DBConnectDLG::requestAllSelect()
{
    mTableList->selectAll();
    if (titleShown()) {
        mTableList->selectionModel()->select(mModel->index(0, 0),
            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    writeSelectedFlags();
    enableDisable();
}

void DBConnectDLG::changeCharCode()
{
    // Any code but detection and UTF-8 reads the code page of the interface language.
    unsigned int code = mCharCode->currentIndex() == 1 ? CHARCODE_UTF8 : CHARCODE_CP932;
    // Reading again starts with fresh rows, so the row selection and the column choices are lost,
    // while the title check box keeps its state. If the read fails the table is left empty and OK
    // disabled.
    makeDBList(&code);
    reloadTable();
    setupTableColumn();
    enableDisable();
}

// Looks at every staged record, chosen or not, and at columns that feed nothing. In the
// titleLayout case record 0 holds names and has the shorter limit. The staged database must exist,
// which ok tests first.
bool DBConnectDLG::checkCharacterCount() const
{
    const bool names = titleLayout();
    for (std::size_t record = 0; record < mImportDBArray.size(); ++record) {
        const int limit = names && record == 0 ? kNameLimit : kValueLimit;
        for (int column = 1; column <= mImportFieldCount; ++column) {
            const DatabaseTable* table = mImportDB->getDatabaseTableAtIndex(0);
            if (longerThan(table->getCell(static_cast<int>(record), static_cast<unsigned int>(column)), limit))
                return false;
        }
    }
    return true;
}

void DBConnectDLG::ok()
{
    if (mImportDB == nullptr || mDBManage == nullptr)
        return;
    const DatabaseTable* linked = mLinkDB != nullptr ? mLinkDB->getDatabaseTableAtIndex(0) : nullptr;
    // In mode 2 the records already in the chosen database count too: 9000 there and 1000 chosen
    // make 10000, one over the limit, and the import is refused.
    const int count = selectedRecordCount() + (mode() == 2 && linked != nullptr ? static_cast<int>(linked->recordCount()) : 0);
    if (count > kMaxRecords) {
        criticalAlert(mNSBundle, TUK_KEY("MESS_ERR_MAXRECORD_IMPORT"));
        return;
    }
    // This is a notice and does not stop the import: importRows cuts the long texts to the same
    // limits.
    if (!checkCharacterCount())
        criticalAlert(mNSBundle, TUK_KEY("MESS_ERR_MAXIMPORTLENGTH"));
    if (!importRows()) {
        TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", mImportDBPath);
        return;
    }
    mDBManage->setSaved(1);
    SubDialogBase::ok();
}

bool DBConnectDLG::importRows()
{
    const bool names = titleLayout();
    // Either title layout makes record 0 a title, so copying starts at record 1.
    const int first = names || titleShown() ? 1 : 0;
    std::vector<TableRecord> records;
    try {
        // The new records are built before any database is loaded, so running out of memory here
        // ends the import with the current database still in place.
        records.reserve(static_cast<std::size_t>(selectedRecordCount()));
        for (std::size_t r = static_cast<std::size_t>(first); r < mImportDBArray.size(); ++r) {
            if (!mImportDBArray[r].selected)
                continue;
            TableRecord record;
            for (int column = 1; column <= mImportFieldCount; ++column) {
                const int field = mSelectMenu[static_cast<std::size_t>(column)].field;
                if (field == 0)
                    continue;
                // The later column wins when two feed one field.
                const QByteArray value = cutToUnits(cellBytes(static_cast<int>(r), column), kValueLimit);
                record.setCellAtFieldIndex(value.constData(), static_cast<unsigned int>(field));
            }
            records.push_back(std::move(record));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }

    QString base;
    if (mode() == 1)
        base = QDir(settingFolderPath("Database")).filePath(QStringLiteral("HUXDefaultGeneral.vqdb"));
    else
        base = mLinkDBList.value(mLinkDBPopup->currentData().toString());
    const QByteArray path = base.toUtf8();
    // Loading without a target database makes the file the manager's current one, whose first
    // table the records are added to.
    if (base.isEmpty() || mDBManage->load(path.constData()) != TUK_OK)
        return false;
    DatabaseTable* table = mDBManage->getTableAtIndex(0);
    if (table == nullptr)
        return false;
    if (names) {
        if (table->getField() == nullptr) {
            const TableField empty;
            table->setField(&empty);
        }
        for (int column = 1; column <= mImportFieldCount; ++column) {
            // In this layout column n feeds field n, so the column number serves as the field
            // number. The title in mSelectMenu already has the general name where the file's own
            // was empty.
            const QByteArray name =
                cutToUnits(mSelectMenu[static_cast<std::size_t>(column)].title.toUtf8(), kNameLimit);
            table->getField()->setFieldNameAtFieldIndex(name.constData(), static_cast<unsigned int>(column));
        }
    }
    table->reserveRecords(table->recordCount() + static_cast<unsigned int>(records.size()));
    for (TableRecord& record : records) {
        record.setChecked(0);
        // The number is taken before the record is added, so numbering goes on from the existing
        // records: with 120 in the table the first new one gets 121.
        record.setIndex(static_cast<int>(table->recordCount()) + 1);
        table->appendRecord(std::move(record));
    }
    return true;
}
