// The file is read by the core's text reader, which splits it into records that keep their line breaks; the
// list shows the start of each record on one row. A record may be a whole 60 MB file: a row and its tip are made
// from a bounded piece of it, so the list costs the same whatever the records' length.
#include "app/print/RecordSelectDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/FileFailureText.h"
#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/dialogs/DBConnectDLG.h"
#include "app/print/PrintDLG.h"
#include "app/print/RecordFileRead.h"
#include "core/database/CsvParserWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace {

constexpr int kTagAnsi = 1;
constexpr int kTagUtf8 = 2;
// Characters a row shows of its record, and the characters and lines its tip shows.
constexpr qsizetype kRowChars = 200;
constexpr qsizetype kTipChars = 1000;
constexpr int kTipLines = 10;

const QChar kEllipsis(0x2026);

// Bytes enough for kRowChars characters and one more, whole, at 4 bytes a character at most.
constexpr qsizetype kRowBytes = 4 * (kRowChars + 2);
constexpr qsizetype kTipBytes = 4 * (kTipChars + 1);

// The record's start on one line, its line breaks shown as " / ".
QString rowText(const QByteArray& record)
{
    const QString start = QString::fromUtf8(QByteArrayView(record).first(std::min(record.size(), kRowBytes)));
    // One character more than shown, so that a "\r\n" at the cut is still seen whole.
    QString row = start.left(kRowChars + 1);
    row.replace(QLatin1String("\r\n"), QLatin1String(" / ")).replace(u'\n', QLatin1String(" / "));
    if (row.size() > kRowChars || start.size() > kRowChars + 1 || record.size() > kRowBytes) {
        row.truncate(kRowChars);
        row.append(kEllipsis);
    }
    return row;
}

// The record's first lines, as many as a tip can show.
QString tipText(const QByteArray& record)
{
    const QString text = QString::fromUtf8(QByteArrayView(record).first(std::min(record.size(), kTipBytes)));
    const QStringView start = QStringView(text).first(std::min(text.size(), kTipChars));
    qsizetype end = start.size();
    qsizetype from = 0;
    for (int line = 0; line < kTipLines; ++line) {
        const qsizetype at = start.indexOf(u'\n', from);
        if (at < 0)
            break;
        from = at + 1;
        if (line == kTipLines - 1)
            end = at > 0 && start[at - 1] == u'\r' ? at - 1 : at;
    }
    QString tip = start.first(end).toString();
    if (end < text.size() || record.size() > kTipBytes)
        tip.append(kEllipsis);
    return tip;
}

// True for a record of white space only, read without making a copy of it.
bool isBlank(std::string_view text)
{
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p != end;) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) {
            if (!QChar::isSpace(byte))
                return false;
            ++p;
            continue;
        }
        // A character of several bytes: white space such as the ideographic space counts as blank too.
        const char* next = p + 1;
        while (next != end && (static_cast<unsigned char>(*next) & 0xC0) == 0x80)
            ++next;
        const QString character = QString::fromUtf8(p, next - p);
        if (!character.trimmed().isEmpty())
            return false;
        p = next;
    }
    return true;
}

// A row of the list over its record, which stays in the text read: its line and its tip are made when the list
// asks for them, so a file of many short records is not held twice more as the rows' texts.
class RecordItem : public QListWidgetItem {
public:
    explicit RecordItem(const QByteArray& record)
        : QListWidgetItem(nullptr, QListWidgetItem::UserType)
        , mRecord(record)
    {
    }

    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return rowText(mRecord);
        if (role == Qt::ToolTipRole)
            return tipText(mRecord);
        return QListWidgetItem::data(role);
    }

private:
    QByteArray mRecord;
};

} // namespace

RecordSelectDLG::RecordSelectDLG()
{
    buildUi();
    awakeFromNib();
}

RecordSelectDLG::~RecordSelectDLG()
{
    // The rows refer to the text read, which goes first.
    recordList->clear();
}

void RecordSelectDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("RecordSelectDLG"));
    auto* column = new QVBoxLayout(sWindow);
    messageText = new QLabel(sWindow);
    messageText->setObjectName(QStringLiteral("messageText"));
    messageText->setWordWrap(true);
    column->addWidget(messageText);
    splitNote = new QLabel(sWindow);
    splitNote->setObjectName(QStringLiteral("splitNote"));
    splitNote->setWordWrap(true);
    column->addWidget(splitNote);
    recordListTitle = new QLabel(sWindow);
    column->addWidget(recordListTitle);
    recordList = new QListWidget(sWindow);
    recordList->setObjectName(QStringLiteral("recordList"));
    recordList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every row is one line of one font: the first row's size serves them all.
    recordList->setUniformItemSizes(true);
    recordList->setMinimumSize(360, 220);
    column->addWidget(recordList, 1);
    auto* row = new QHBoxLayout;
    allSelectButton = new QPushButton(sWindow);
    allSelectButton->setObjectName(QStringLiteral("allSelectButton"));
    row->addWidget(allSelectButton);
    row->addStretch(1);
    encodeTitle = new QLabel(sWindow);
    encodePopup = new QComboBox(sWindow);
    encodePopup->setObjectName(QStringLiteral("encodePopup"));
    row->addWidget(encodeTitle);
    row->addWidget(encodePopup);
    column->addLayout(row);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);
    connect(recordList, &QListWidget::itemSelectionChanged, this, &RecordSelectDLG::updateOkButton);
    connect(allSelectButton, &QPushButton::clicked, this, &RecordSelectDLG::requestAllSelectButton);
    connect(encodePopup, &QComboBox::activated, this, &RecordSelectDLG::requestEncodePopup);
}

void RecordSelectDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_RECORDSELECTION"));
    okButton->setText(TukLocalizedString("STR_PRINT"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    allSelectButton->setText(TukLocalizedString("STR_SELECT_ALL"));
    messageText->setText(TukLocalizedString("MESS_RECORDSELECT"));
    splitNote->setText(TukLocalizedString("STR_RECORDSELECT_SPLIT"));
    recordListTitle->setText(TukLocalizedString("STR_RECORD_TITLE"));
    encodeTitle->setText(TukLocalizedString("STR_ENCODE_TITLE"));
}

bool RecordSelectDLG::show(const QString& path)
{
    mSelOK = false;
    mImportDBPath_ = path;
    setControlString();
    initControls();
    // The read was cancelled: nothing to choose from, nothing printed.
    if (mReadCancelled)
        return mSelOK;
    // Nothing was read to choose from: the message is the whole answer, with no empty dialog behind it.
    if (mRefused != Refusal::None) {
        if (mRefused == Refusal::TooLarge)
            TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_IMPORTFILESIZE", 0);
        else
            TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", mImportDBPath_,
                mRefusal);
        return false;
    }
    updateOkButton();
    setupWindow();
    runWindow();
    return mSelOK;
}

void RecordSelectDLG::initControls()
{
    encodePopup->clear();
    const int rows = static_cast<int>(MenuTBL::getMenuCount(TEXTENCODING_MENU, sizeof(TEXTENCODING_MENU)));
    for (int row = 1; row <= rows; ++row) {
        QString key;
        std::int64_t code = 0;
        if (MenuTBL::getMenuKeyStrFromIndex(row, TEXTENCODING_MENU, sizeof(TEXTENCODING_MENU), &key, &code))
            encodePopup->addItem(TukLocalizedString(key.toUtf8().constData()), static_cast<int>(code));
    }
    unsigned int code = CHARCODE_DEFAULT;
    makeRecordList(&code);
    const int wanted = code == CHARCODE_UTF8 ? kTagUtf8 : kTagAnsi;
    const int index = encodePopup->findData(wanted);
    encodePopup->setCurrentIndex(index >= 0 ? index : 0);
    mTextEncode_ = encodePopup->currentData().toInt();
}

void RecordSelectDLG::requestEncodePopup()
{
    mTextEncode_ = encodePopup->currentData().toInt();
    // "ANSI" is the interface language's code page: the reader takes any code page code as that.
    unsigned int code = mTextEncode_ == kTagAnsi ? CHARCODE_CP932 : CHARCODE_UTF8;
    makeRecordList(&code);
    if (mReadCancelled)
        cancel();
}

void RecordSelectDLG::makeRecordList(unsigned int* code)
{
    // The rows first: they refer to the text read.
    recordList->clear();
    mRecordArray.clear();
    mRecordText.reset();
    mReadCancelled = false;
    mRefused = Refusal::None;
    mRefusal.clear();
    // Before the dialog runs its failures are said by show(), which then does not open it.
    const bool running = sWindow != nullptr && sWindow->isVisible();
    const QByteArray path = mImportDBPath_.toUtf8();
    CHARCODE charCode = static_cast<CHARCODE>(code != nullptr ? *code : 0);
    const CHARCODE charCodeAsked = charCode;
    // The import's limits: a larger file is refused before it is read, reading stops behind the records shown.
    const QFileInfo file(mImportDBPath_);
    if (file.isFile() && file.size() > DBConnectDLG::kMaxImportFileBytes) {
        updateOkButton();
        if (!running) {
            mRefused = Refusal::TooLarge;
            return;
        }
        QTimer::singleShot(300, this, [this] {
            TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_IMPORTFILESIZE", 0);
        });
        return;
    }
    RecordFileRead::Result read;
    if (path.isEmpty())
        read.status = TUK_ERR_FILEOPEN;
    else
        read = RecordFileRead::run(running ? sWindow : QApplication::activeWindow(), mImportDBPath_,
            charCode, DBConnectDLG::kMaxImportRows + 1, static_cast<std::uint64_t>(DBConnectDLG::kMaxImportFileBytes));
    mReadCancelled = read.cancelled;
    if (read.cancelled) {
        updateOkButton();
        return;
    }
    const TUKSTATUS status = read.status;
    const TextRecords& texts = read.records;
    charCode = read.code;
    // Blank lines alone make empty records: a file of nothing else holds no record to print.
    bool allBlank = true;
    for (std::size_t k = 0; allBlank && k < texts.count(); ++k)
        allBlank = isBlank(texts.record(k));
    const bool noRecord = (status == TUK_OK && allBlank) || (file.isFile() && file.size() == 0);
    const bool tooMany =
        !noRecord && status == TUK_OK && texts.count() > static_cast<std::size_t>(DBConnectDLG::kMaxImportRows);
    if (status == TUK_OK && !noRecord) {
        // The records stay in the text as read: the list refers to them there.
        mRecordText = std::make_unique<TextRecords>(std::move(read.records));
        const std::size_t shown = std::min(mRecordText->count(), static_cast<std::size_t>(DBConnectDLG::kMaxImportRows));
        mRecordArray.reserve(static_cast<qsizetype>(shown));
        for (std::size_t k = 0; k < shown; ++k) {
            const std::string_view record = mRecordText->record(k);
            mRecordArray.append(QByteArray::fromRawData(record.data(), static_cast<qsizetype>(record.size())));
        }
    }
    if (code != nullptr)
        *code = charCode;
    if (noRecord) {
        // Nothing to choose from is a file that could not be opened for printing, and why.
        mRecordArray.clear();
        updateOkButton();
        const QString why = TukLocalizedString("MESS_ERR_NORECORD_TEXT") + QLatin1Char('\n')
            + TukLocalizedString("MESS_WHY_NORECORD_TEXT");
        if (!running) {
            mRefused = Refusal::Unread;
            mRefusal = why;
            return;
        }
        QTimer::singleShot(300, this, [this, why] {
            TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", mImportDBPath_,
                why);
        });
        return;
    }
    for (const QByteArray& record : std::as_const(mRecordArray)) {
        recordList->addItem(new RecordItem(record));
    }
    updateOkButton();
    if (tooMany) {
        QTimer::singleShot(300, this, [this] {
            TukUIAlert::showCriticalAlertFromKey(mNSBundle, "MESS_CHECK", "MESS_ERR_MAXRECORD_TEXT", 0);
        });
    } else if (status != TUK_OK && !noRecord) {
        // One look at the file for the reason: a pipe put in its place must not be opened a second time in a way
        // that waits for a writer.
        const QString why = path.isEmpty()
            ? QString()
            : FileFailureText::forTextFile(mImportDBPath_, charCodeAsked == CHARCODE_UTF8, TUK_KEY("MESS_DO_TEXT_UTF8"));
        if (!running) {
            mRefused = Refusal::Unread;
            mRefusal = why;
            return;
        }
        // Shown once the list has been redrawn, over the running dialog.
        QTimer::singleShot(300, this, [this, why] {
            TukUIAlert::showCriticalAlertFromKeyForPath(mNSBundle, "MESS_CHECK", "MESS_ERR_FILEOPEN", mImportDBPath_,
                why);
        });
    }
}

QStringList RecordSelectDLG::records() const
{
    QStringList texts;
    texts.reserve(mRecordArray.size());
    for (const QByteArray& record : mRecordArray)
        texts.append(QString::fromUtf8(record));
    return texts;
}

void RecordSelectDLG::requestAllSelectButton()
{
    recordList->selectAll();
}

void RecordSelectDLG::updateOkButton()
{
    okButton->setEnabled(!recordList->selectedItems().isEmpty());
}

void RecordSelectDLG::ok()
{
    QStringList chosen;
    for (int row = 0; row < recordList->count(); ++row)
        if (recordList->item(row)->isSelected() && row < mRecordArray.size())
            chosen.append(QString::fromUtf8(mRecordArray.at(row)));
    if (chosen.isEmpty())
        return;
    {
        PrintDLG print;
        if (!print.show(QStringList()))
            return; // the record dialog stays open with its selection
    }
    const TukLabelDocument* document = TukLabelDocument::current();
    if (document == nullptr)
        return;
    const DocPrintSettings settings = document->settingsLink().printSettings();
    const QVariantMap userInfo{{TukNoteKey::PrinterURI, settings.printer}, {TukNoteKey::LabelMadeType, settings.labelMade},
        {TukNoteKey::PrintCopies, settings.copies}, {TukNoteKey::PrintMargin, settings.margin},
        {TukNoteKey::PrintDensity, settings.density}, {TukNoteKey::PrintMode, 3},
        {TukNoteKey::RecordDataArray, chosen}};
    // The window goes first: the print runs inside the post and shows its own windows.
    sWindow->hide();
    TukNotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kLabelPrintNotification), QVariant(), userInfo);
    SubDialogBase::ok();
}
