// The worker reads only its own copies of the folder and the text and its own databases; every result is handed
// to the main thread, which alone changes the lists. Cancel closes the panel at once, keeps what was found before
// it, and the worker stops before its next file.
#include "app/dialogs/DBSearchDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/controls/charTextField.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseSearch.h"
#include "core/files/FileManager.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>
#include <vector>

namespace {

QString defaultFolder()
{
    std::string path;
    if (!FileManager::getLabelDirectory(path))
        return QString();
    return QDir(QString::fromStdString(path)).filePath(QStringLiteral("Database"));
}

} // namespace

// What the search's thread leaves for the window's thread. Qt's queue of posted calls orders the two threads with
// locks of its own that ThreadSanitizer cannot see; this lock it sees.
struct DBSearchDLG::Found {
    std::mutex lock;
    std::vector<DatabaseSearchHit> hits;
    bool ended = false;
    bool cancelled = false;
};

DBSearchDLG::DBSearchDLG()
{
    buildUi();
    awakeFromNib();
}

DBSearchDLG::~DBSearchDLG()
{
    // The worker goes before the lists it reports to.
    mSearch.reset();
}

void DBSearchDLG::buildUi()
{
    sWindow->setObjectName(QStringLiteral("DBSearchDLG"));
    auto* column = new QVBoxLayout(sWindow);
    auto* grid = new QGridLayout;
    mSearchTextTitle = new QLabel(sWindow);
    mSearchTextTitle->setObjectName(QStringLiteral("searchTextTitle"));
    mSearchText = new charTextField(sWindow);
    mSearchText->setObjectName(QStringLiteral("searchText"));
    mSearchText->setMaxChar(kMaxSearchText);
    mSearchText->setUseDidChange(true);
    mSearchButton = new QPushButton(sWindow);
    mSearchButton->setObjectName(QStringLiteral("searchButton"));
    mSearchButton->setAutoDefault(false);
    mSearchDirectory = new QLabel(sWindow);
    mSearchDirectory->setObjectName(QStringLiteral("searchDirectory"));
    mSearchFolder = new QLineEdit(sWindow);
    mSearchFolder->setObjectName(QStringLiteral("searchFolder"));
    mSearchFolder->setMinimumWidth(320);
    mReferenceButton = new QPushButton(sWindow);
    mReferenceButton->setObjectName(QStringLiteral("referenceButton"));
    mReferenceButton->setAutoDefault(false);
    grid->addWidget(mSearchTextTitle, 0, 0);
    grid->addWidget(mSearchText, 0, 1);
    grid->addWidget(mSearchButton, 0, 2);
    grid->addWidget(mSearchDirectory, 1, 0);
    grid->addWidget(mSearchFolder, 1, 1);
    grid->addWidget(mReferenceButton, 1, 2);
    column->addLayout(grid);

    auto* lists = new QGridLayout;
    mDbTitle = new QLabel(sWindow);
    mDbTitle->setObjectName(QStringLiteral("dbTitle"));
    mRecodeTitle = new QLabel(sWindow);
    mRecodeTitle->setObjectName(QStringLiteral("recodeTitle"));
    mDbList = new QListWidget(sWindow);
    mDbList->setObjectName(QStringLiteral("dbList"));
    mDbList->setSelectionMode(QAbstractItemView::SingleSelection);
    mRecodeList = new QListWidget(sWindow);
    mRecodeList->setObjectName(QStringLiteral("recodeList"));
    mRecodeList->setSelectionMode(QAbstractItemView::SingleSelection);
    lists->addWidget(mDbTitle, 0, 0);
    lists->addWidget(mRecodeTitle, 0, 1);
    lists->addWidget(mDbList, 1, 0);
    lists->addWidget(mRecodeList, 1, 1);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 2);
    mDbList->setMinimumSize(180, 220);
    mRecodeList->setMinimumSize(320, 220);
    column->addLayout(lists, 1);
    addDialogButtonRow(sWindow, column, &okButton, &cancelButton);

    mSearchWindow = new QDialog(sWindow);
    mSearchWindow->setObjectName(QStringLiteral("searchWindow"));
    auto* panel = new QVBoxLayout(mSearchWindow);
    mSearching = new QLabel(mSearchWindow);
    mSearching->setObjectName(QStringLiteral("searching"));
    mSearchCancelButton = new QPushButton(mSearchWindow);
    mSearchCancelButton->setObjectName(QStringLiteral("searchCancelButton"));
    panel->addWidget(mSearching);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch(1);
    panelButtons->addWidget(mSearchCancelButton);
    panel->addLayout(panelButtons);

    connect(mSearchText, &QLineEdit::textChanged, this, &DBSearchDLG::enableSearch);
    connect(mSearchButton, &QPushButton::clicked, this, &DBSearchDLG::search);
    connect(mReferenceButton, &QPushButton::clicked, this, &DBSearchDLG::folderSelect);
    connect(mSearchCancelButton, &QPushButton::clicked, this, &DBSearchDLG::searchCancel);
    // Esc or the panel's close button cancel the search too.
    connect(mSearchWindow, &QDialog::rejected, this, [this] {
        if (mSearch != nullptr && !mSearch->cancelled())
            searchCancel();
    });
    connect(mDbList, &QListWidget::itemSelectionChanged, this, &DBSearchDLG::databaseSelectionChanged);
    // The worker only emits. The queued call's slot object is made here, on the window's thread, and the event
    // that carries it is made inside Qt: no memory of the hand-over is written by our code on one thread and read
    // on the other behind Qt's queue, which ThreadSanitizer cannot see (a call the worker queued through
    // invokeMethod would build its slot object on the worker).
    connect(this, &DBSearchDLG::foundWaiting, this, &DBSearchDLG::takeFound, Qt::QueuedConnection);
}

void DBSearchDLG::setControlString()
{
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_DBSEARCH"));
    okButton->setText(TukLocalizedString("DBSEARCH_OPEN"));
    cancelButton->setText(TukLocalizedString("DBSEARCH_CLOSE"));
    mSearchTextTitle->setText(TukLocalizedString("DBSEARCH_SEARCH_BOX"));
    mDbTitle->setText(TukLocalizedString("DBSEARCH_DATABASE"));
    mRecodeTitle->setText(TukLocalizedString("DBSEARCH_RECORD"));
    mSearchButton->setText(TukLocalizedString("DBSEARCH_SEARCH"));
    mSearchDirectory->setText(TukLocalizedString("DBSEARCH_DIRECTORY"));
    mReferenceButton->setText(TukLocalizedString("DBSEARCH_REFERENCE"));
    mSearchWindow->setWindowTitle(TukLocalizedString("MESS_CHECK"));
    mSearching->setText(TukLocalizedString("DBSEARCH_SEARCHING"));
    mSearchCancelButton->setText(TukLocalizedString("STR_CANCEL"));
}

void DBSearchDLG::initControls()
{
    okButton->setEnabled(false);
    mSearchButton->setEnabled(false);
}

void DBSearchDLG::setControlValues()
{
    mSearchFolder->setText(defaultFolder());
}

void DBSearchDLG::enableSearch()
{
    mSearchButton->setEnabled(!mSearchText->text().isEmpty());
}

void DBSearchDLG::folderSelect()
{
    TukPanelRequest request;
    request.kind = TukPanelRequest::Open;
    request.title = TukLocalizedString("DBSEARCH_SEARCHFOLDER");
    request.directory = defaultFolder();
    request.choosesDirectories = true;
    const TukPanelAnswer answer = TukFilePanel::run(request);
    if (answer.result == 1 && !answer.paths.isEmpty())
        mSearchFolder->setText(answer.paths.first());
}

void DBSearchDLG::search()
{
    if (mSearchText->text().isEmpty())
        return;
    // A cancelled worker still ends the file in hand; it delivers nothing to this search.
    mSearch.reset();
    mMatchDBList.clear();
    mMatchDBNameList.clear();
    mMatchRecordList.clear();
    mDbList->clear();
    mRecodeList->clear();
    okButton->setEnabled(false);

    mSearchedFolder = mSearchFolder->text();
    auto found = std::make_shared<Found>();
    mFound = found;
    // The search ends before the dialog does (see the destructor), and Qt drops calls queued to a destroyed
    // object. Nothing the worker builds is read here except under the inbox's lock.
    DBSearchDLG* self = this;
    mSearch = std::make_unique<DatabaseSearch>(
        mSearchedFolder.toStdString(), mSearchText->text().toStdString(),
        [found, self](DatabaseSearchHit hit) {
            {
                const std::lock_guard<std::mutex> held(found->lock);
                found->hits.push_back(std::move(hit));
            }
            emit self->foundWaiting();
        },
        [found, self](bool cancelled) {
            {
                const std::lock_guard<std::mutex> held(found->lock);
                found->ended = true;
                found->cancelled = cancelled;
            }
            emit self->foundWaiting();
        });
    mSearchWindow->setWindowModality(Qt::ApplicationModal);
    mSearch->start();
    mSearchWindow->exec();
}

void DBSearchDLG::searchCancel()
{
    // What the worker left before the cancel is shown; what it finds in the file in hand is not.
    takeFound();
    if (mSearch != nullptr)
        mSearch->cancel();
    if (mSearchWindow->isVisible())
        mSearchWindow->done(QDialog::Rejected);
}

void DBSearchDLG::takeFound()
{
    if (mFound == nullptr || mSearch == nullptr || mSearch->cancelled())
        return;
    std::vector<DatabaseSearchHit> hits;
    bool ended = false;
    bool cancelled = false;
    {
        const std::lock_guard<std::mutex> held(mFound->lock);
        hits.swap(mFound->hits);
        ended = mFound->ended;
        cancelled = mFound->cancelled;
    }
    for (const DatabaseSearchHit& hit : hits)
        addHit(hit);
    if (ended && !cancelled && mSearchWindow->isVisible())
        mSearchWindow->done(QDialog::Accepted);
}

void DBSearchDLG::addHit(const DatabaseSearchHit& hit)
{
    const QString path = QString::fromStdString(hit.relativePath);
    const QString name = QString::fromStdString(hit.databaseName);
    QStringList lines;
    for (const std::string& line : hit.lines)
        lines << QString::fromStdString(line);
    mMatchDBList << path;
    mMatchDBNameList << name;
    mMatchRecordList.insert(path, lines);
    mDbList->addItem(QFileInfo(name).fileName());
}

void DBSearchDLG::databaseSelectionChanged()
{
    const int row = mDbList->currentRow();
    const bool chosen = row >= 0 && !mDbList->selectedItems().isEmpty();
    okButton->setEnabled(chosen);
    mRecodeList->clear();
    if (chosen)
        mRecodeList->addItems(mMatchRecordList.value(mMatchDBList.value(row)));
}

void DBSearchDLG::ok()
{
    const int database = mDbList->currentRow();
    if (database < 0 || database >= mMatchDBList.size() || mDBManage == nullptr)
        return;
    const int record = mRecodeList->selectedItems().isEmpty() ? -1 : mRecodeList->currentRow();
    const QByteArray path = QDir(mSearchedFolder).filePath(mMatchDBList.at(database)).toUtf8();
    if (mDBManage->load(path.constData()) != TUK_OK) {
        cancel();
        return;
    }
    QVariantMap info;
    if (record >= 0) {
        const QString line = mRecodeList->item(record)->text();
        info.insert(QString::fromLatin1(TukNoteKey::SelectRecode), TukComFunc::intValueOfString(line.section(u' ', 0, 0)) - 1);
    }
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxUpdateDatabaseNotification),
        QVariant::fromValue<QObject*>(this), info);
    SubDialogBase::ok();
}
