// The document roads call the core through DocumentLink; alerts and panels go through TukUIAlert and TukFilePanel.
#include "app/shell/UILabelManager.h"

#include "app/base/FileFailureText.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukFileRead.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukLog.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/base/UnitConvert.h"
#include "app/shell/CoreDocumentLink.h"
#include "app/shell/tukAppDelegate.h"
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseTable.h"
#include "core/label/Label.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelProperty.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/PictureProperty.h"
#include "core/label/RootLabelObject.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/TukRecentInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>

namespace {

// Carries out the label and database commands: new, open, save, save as, the questions about
// unsaved changes, and the lists of recently used labels and label types. One shared instance does
// this work, and its mLink decides which document the commands act on. Saving a label settles its
// linked database first, since the label records that database's path, and the result codes of
// checkAndSaveDB() decide whether the save goes on. After a successful write the label's thumbnail
// goes through recordRecentLabel() into the recent list, and the undo history is cleared.
std::mutex gClassLock;
UILabelManager* gInstance = nullptr;

// The object kinds for which convertFrom96() does more than scale the geometry.
constexpr int kKindText = 1;
constexpr int kKindBarcode = 3;

// A label's display name from its path: the file name without its last extension.
QString baseName(const QString& path)
{
    // Only the last extension goes: "a.b.vq" gives "a.b". A name whose only dot comes first, such
    // as ".vq", stays whole instead of becoming empty.
    const QString file = QFileInfo(path).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot <= 0 ? file : file.left(dot);
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The canonical path follows symbolic links but is empty for a file that does not exist; the
    // cleaned text of both paths is compared in that case.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The time of a list entry just used: now, and later than every other entry, so two uses within one second
// still put the last one first.
template <typename Entry>
long long freshStamp(const std::vector<Entry>& list, std::size_t index)
{
    // With the clock at 100 and other entries at 100 and 98 the result is 101. A clock that was
    // set back cannot put the newest use behind older ones either. The entry's own old time is
    // skipped.
    long long stamp = static_cast<long long>(std::time(nullptr));
    for (std::size_t i = 0; i < list.size(); ++i)
        if (i != index)
            stamp = std::max(stamp, list[i].getRecentTimestamp() + 1);
    return stamp;
}

void errorAlert(const char* key)
{
    TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", key, 0);
}

void openErrorAlert(const QString& path, LabelOpenFailure failure, const FileReason& why)
{
    qCDebug(lcDocument).noquote() << "could not open" << path;
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILEOPEN", path,
        FileFailureText::forLabelAt(path, failure, why.error()));
}

// After a failed write of path: which file, and the lines that say why (FileFailureText::forWrite).
void saveErrorAlert(const QString& path, const QString& why)
{
    qCDebug(lcDocument).noquote() << "could not save" << path;
    TukUIAlert::showCriticalAlertFromKeyForPath(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_FILESAVE", path,
        why);
}

} // namespace

// The lock covers the whole set-up, so two threads cannot make two managers. It is not recursive:
// nothing called from here may call sharedManager() again. initManager() comes before install() so
// that the manager is handed out with its link already set.
UILabelManager* UILabelManager::sharedManager()
{
    const std::lock_guard<std::mutex> lock(gClassLock);
    if (gInstance == nullptr) {
        gInstance = new UILabelManager();
        gInstance->initManager();
        TukLabelDocument::install(gInstance);
    }
    return gInstance;
}

// Pointers from earlier sharedManager() calls are dead after this; the next call makes a new
// manager.
void UILabelManager::terminate()
{
    const std::lock_guard<std::mutex> lock(gClassLock);
    delete gInstance;
    gInstance = nullptr;
}

UILabelManager::UILabelManager() = default;
UILabelManager::~UILabelManager() = default;

void UILabelManager::initManager()
{
    mOwnLink = std::make_unique<CoreDocumentLink>();
    mLink = mOwnLink.get();
}

// The link passed in is not owned and must live as long as it is in use. Null goes back to the
// manager's own link, so mLink is never null once initManager() has run.
void UILabelManager::setDocumentLink(DocumentLink* link)
{
    mLink = link != nullptr ? link : mOwnLink.get();
}

void UILabelManager::setThumbnailSource(std::function<QImage()> source)
{
    mThumbnailSource = std::move(source);
}

// ---- Document commands ----

void UILabelManager::makeNewLabel(int category, unsigned int labelID, const QString& name,
    const std::optional<DocLabelType>& labelType, int rotate, int fold)
{
    // When the core refuses the new label, nothing after this runs and no alert is shown here.
    if (!mLink->newLabel(labelID, rotate, fold, category))
        return;
    mLink->setLabelName(name);
    // A database that is already open becomes the new label's linked one.
    if (mLink->hasDatabase())
        mLink->setConnectDBPath(mLink->databasePath());
    if (labelType) {
        mLink->setPaperSize(labelType->paperSize, 1.0f);
        mLink->setMargin(labelType->margin, 1.0f);
    }
    // Asked for only after paper size and margin are in place. The first text box runs from 0.1 to
    // 0.2 short of the far edges, with at least 22 taken as the height: an area of 200 by 15 gives
    // a right edge at 199.8 and a bottom edge at 21.8.
    const QRectF area = getLabelAreaSizeDidOrient(1.0f, mLink->folding());
    mLink->addDefaultTextObject(QRectF(QPointF(0.1, 0.1),
        QPointF(area.width() - 0.2, std::max(22.0, area.height()) - 0.2)));
    TukDocumentState::clearUndo();
}

bool UILabelManager::openLabelWithPath(const QString& path, bool isTemplate)
{
    int state = -1;
    if (!mLink->openLabel(path, &state)) {
        openErrorAlert(path, mLink->lastOpenFailure(), mLink->lastOpenReason());
        return false;
    }
    // State 1 is only a warning that the database could not be connected; the label stays open and
    // the function still returns true.
    if (state == 1)
        errorAlert(TUK_KEY("MESS_ERR_NOTCONNECTDB"));
    // Without a file path the next saveLabel() asks for a new file, so the template itself is not
    // overwritten.
    if (isTemplate) {
        mLink->setLabelName(TukLocalizedString("STR_LABEL_UNTITLE"));
        mLink->setLabelFilePath(QStringLiteral(""));
    } else {
        mLink->setLabelName(baseName(path));
        mLink->setLabelFilePath(path);
    }
    if (mLink->baseResolution() == 96)
        convertFrom96();
    qCDebug(lcDocument).noquote() << "opened label" << path;
    return true;
}

Label* UILabelManager::openLabelWithPath(const QString& path, bool isUnderManager, bool isTemplate,
    std::unique_ptr<Database>* linked)
{
    // On this road the label becomes the window's current one and linked is left untouched.
    if (isUnderManager)
        return openLabelWithPath(path, isTemplate) ? mLink->currentLabel() : nullptr;
    int state = -1;
    Label* label = mLink->openSeparateLabel(path, &state, linked);
    if (label == nullptr) {
        openErrorAlert(path, mLink->lastOpenFailure(), mLink->lastOpenReason());
        return nullptr;
    }
    if (state == 1)
        errorAlert(TUK_KEY("MESS_ERR_NOTCONNECTDB"));
    const QByteArray name = (isTemplate ? TukLocalizedString("STR_LABEL_UNTITLE") : baseName(path)).toUtf8();
    // For a template this is an empty text, not a null pointer: constData() of an empty QByteArray
    // still points to a terminating zero.
    const QByteArray file = (isTemplate ? QString() : path).toUtf8();
    char* text = const_cast<char*>(name.constData());
    label->setLabelName(text);
    text = const_cast<char*>(file.constData());
    label->setLabelFilePath(text);
    if (label->getBaseResolution() == BASERESOLUTION_96)
        convertFrom96(label);
    qCDebug(lcDocument).noquote() << "opened label" << path << "outside the window";
    return label;
}

// Scales the root's objects from 96 to 72 units per inch, a factor of 0.75: x 192 becomes 144 and
// width 40 becomes 30.
void UILabelManager::convertFrom96(Label* label)
{
    // The openers convert only labels that say 96, so changing the value here keeps a label from
    // being scaled twice.
    label->setBaseResolution(BASERESOLUTION_72);
    RootLabelObject* root = label->getRootLabelObjectRef();
    if (root == nullptr)
        return;
    for (LabelObject* object : *root->getObjectsRef()) {
        DocObjectGeometry g = CoreDocumentLink::geometryOf(object);
        g.x = g.x * 72 / 96;
        g.y = g.y * 72 / 96;
        g.width *= 0.75f;
        g.height *= 0.75f;
        CoreDocumentLink::setGeometry(object, g);
    }
}

// Does the same for the current label, through the link and by object index.
void UILabelManager::convertFrom96()
{
    mLink->setBaseResolution(72);
    const int count = mLink->objectCount();
    for (int i = 0; i < count; ++i) {
        DocObjectGeometry g = mLink->objectGeometry(i);
        g.x = g.x * 72 / 96;
        g.y = g.y * 72 / 96;
        g.width *= 0.75f;
        g.height *= 0.75f;
        mLink->setObjectGeometry(i, g);
        if (g.kind == kKindText || g.kind == kKindBarcode)
            mLink->swapFieldIDCodeAndFontName(i);
    }
}

// Gives 0 without an application object or with no record selected (a negative index). Larger
// values stop at the limit of a short: 40000 gives 32767.
short UILabelManager::selectedRecordIndex() const
{
    const tukAppDelegate* app = tukAppDelegate::instance();
    const std::int64_t index = app != nullptr ? app->mSelectRecordIndex() : 0;
    if (index < 0)
        return 0;
    return static_cast<short>(std::min<std::int64_t>(index, std::numeric_limits<short>::max()));
}

int UILabelManager::saveLabel()
{
    if (!mLink->hasLabel()) {
        errorAlert(TUK_KEY("MESS_ERR_FILESAVE"));
        return 0;
    }
    // A label without a file has nowhere to go but a new file, whatever its name.
    if (mLink->labelFilePath().isEmpty())
        return saveAsLabel();

    // The database goes first because it may only now get a file, and the label is to store that
    // path.
    if (checkDatabaseConnect()) {
        const int r = checkAndSaveDB(true);
        // Stopped by the user (1) or failed to save (3): the label is not written either. With 2,
        // saving the database was declined; the label is still written and the database stays
        // marked as changed.
        if (r == 1 || r == 3)
            return 0;
        if (r == 0) {
            mLink->setSaved(0);
            mLink->setConnectDBPath(mLink->databasePath());
        }
    } else {
        // With no database connected, an old link is removed from the label.
        mLink->setConnectDBPath(QString());
    }
    mLink->setSelectedRecordIndex(selectedRecordIndex());

    const QString path = mLink->labelFilePath();
    if (mLink->saveLabel(path) != TUK_OK) {
        saveErrorAlert(path, FileFailureText::forWrite(mLink->lastSaveReason()));
        return 0;
    }
    qCDebug(lcDocument).noquote() << "saved label" << path;
    if (recordRecentLabel(mLink->labelName(), path))
        TukNotificationCenter::post(kHuxWindowTitleNotification);
    // Reached only after a successful write; a failed one returns earlier and keeps the undo
    // history.
    TukDocumentState::clearUndo();
    return 1;
}

// Gives 1 when the label was written to the chosen file. The linked database is settled before the
// file panel opens, with the same result codes as in saveLabel().
int UILabelManager::saveAsLabel()
{
    int r = 0;
    const bool linked = checkDatabaseConnect();
    if (linked) {
        r = checkAndSaveDB(true);
        if (r == 1 || r == 3)
            return 0;
    }
    if (!mLink->hasLabel())
        return 0;

    TukPanelRequest request;
    request.kind = TukPanelRequest::Save;
    request.title = TukLocalizedString("STR_CAP_SAVEAS");
    request.fileTypes = {QStringLiteral("vq")};
    request.directory = TukComFunc::getLabelDirectoryPath() + QStringLiteral("/Labels/My Labels");
    request.proposedName = mLink->labelName();
    // The label takes its new name and path before the write, so the old ones are kept to put back
    // if the write fails.
    const QString oldPath = mLink->labelFilePath();
    const QString oldName = mLink->labelName();
    const TukPanelAnswer answer = TukFilePanel::run(request);
    // A panel that ends without a choice passes its own result on; a confirmed panel without a
    // usable path counts as 0.
    if (answer.result != 1 || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return answer.result == 1 ? 0 : answer.result;
    const QString chosen = answer.paths.first();

    mLink->setLabelName(baseName(chosen));
    mLink->setLabelFilePath(chosen);
    if (linked && mLink->hasDatabase()) {
        if (r == 0)
            mLink->setSaved(0);
        mLink->setConnectDBPath(mLink->databasePath());
        mLink->setSelectedRecordIndex(selectedRecordIndex());
    }

    if (mLink->saveLabel(chosen) != TUK_OK) {
        mLink->setLabelName(oldName);
        mLink->setLabelFilePath(oldPath);
        saveErrorAlert(chosen, FileFailureText::forWrite(mLink->lastSaveReason()));
        return 0;
    }
    qCDebug(lcDocument).noquote() << "saved label" << chosen;
    recordRecentLabel(mLink->labelName(), chosen);
    // The name changed: the title follows whether or not a thumbnail was made.
    TukNotificationCenter::post(kHuxWindowTitleNotification);
    TukDocumentState::clearUndo();
    return answer.result;
}

// True means the caller may go on: nothing was changed, the label was saved, or the user chose to
// go on without saving. Answer 0 stops the caller, and so does a save that returns 0.
bool UILabelManager::checkAndSaveLabel()
{
    if (!mLink->hasLabel() || !TukDocumentState::isModified())
        return true;
    const QByteArray title = mLink->labelName().toUtf8();
    const int answer = TukUIAlert::showInfoAlertFromKey3(&TukBundle::mainBundle(), title.constData(),
        "MESS_NOT_SAVELABEL");
    if (answer == 1)
        return saveLabel() != 0;
    return answer != 0;
}

// Gives 0 when nothing is unsaved or the save succeeded, 1 when the user stopped, 2 when saving
// was declined and 3 when the save returned 0. The flag reads against its name: getSaved() is 1
// while there are unsaved changes, and setSaved(0) marks them as settled. The argument only picks
// the wording of the question.
int UILabelManager::checkAndSaveDB(bool linked)
{
    if (mLink->getSaved() != 1)
        return 0;
    const int answer = TukUIAlert::showInfoAlertFromKey3(&TukBundle::mainBundle(), "MESS_CHECK",
        linked ? "MESS_LINKDBSAVED" : "MESS_DBSAVED");
    if (answer == 0)
        return 1;
    if (answer == -1)
        return 2;
    return saveDatabaseProcess() != 0 ? 0 : 3;
}

// The label is asked about first; if the user stops there, the database question is not shown. A
// declined database save (2) lets the caller go on with the changed mark still set.
bool UILabelManager::checkAndSaveLabelAndDB()
{
    if (!checkAndSaveLabel())
        return false;
    switch (checkAndSaveDB(false)) {
    case 0:
        mLink->setSaved(0);
        return true;
    case 2:
        return true;
    default:
        return false;
    }
}

// Gives 0 to go on with the opening, 1 or 3 to stop it. No question is asked unless the link
// answers 1 for this path. Here a declined save clears the changed mark too, unlike in
// checkAndSaveLabelAndDB().
int UILabelManager::checkAndSaveDBForLabelOpen(const QString& path)
{
    if (mLink->isLabelDBConnected(path) != 1)
        return 0;
    const int r = checkAndSaveDB(false);
    if (r == 1 || r == 3)
        return r;
    mLink->setSaved(0);
    return 0;
}

// Gives 0 both for a built-in database, without an alert, and for a failed write, with one. A
// database that has no path yet goes to the file panel instead.
int UILabelManager::saveDatabaseProcess()
{
    const QString path = mLink->databasePath();
    if (path.isEmpty())
        return saveAsDatabaseProcess();
    // The built-in databases are never overwritten from here.
    if (samePath(path, TukComFunc::getDefaultGeneralDBPath()) || samePath(path, TukComFunc::getDefaultAddressDBPath()))
        return 0;
    if (mLink->saveDatabase(path) != TUK_OK) {
        saveErrorAlert(path, FileFailureText::forWrite(mLink->lastDatabaseSaveReason()));
        return 0;
    }
    qCDebug(lcDocument).noquote() << "saved database" << path;
    mLink->setSaved(0);
    return 1;
}

int UILabelManager::saveAsDatabaseProcess()
{
    TukPanelRequest request;
    request.kind = TukPanelRequest::Save;
    request.title = TukLocalizedString("STR_CAP_SAVEAS");
    request.fileTypes = {QStringLiteral("vqdb")};
    request.directory = TukComFunc::getLabelDirectoryPath() + QStringLiteral("/Database");
    const TukPanelAnswer answer = TukFilePanel::run(request);
    if (answer.result != 1 || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return answer.result == 1 ? 0 : answer.result;
    const QString chosen = answer.paths.first();
    const QString oldPath = mLink->databasePath();
    const QString oldName = mLink->databaseName();
    // Path and name change before the write, as in saveAsLabel(), which is why the old ones were
    // read just above.
    mLink->setDatabasePath(chosen);
    mLink->setDatabaseName(baseName(chosen));
    if (mLink->saveDatabase(chosen) != TUK_OK) {
        // A save that did not happen leaves the database as it was, its name included.
        mLink->setDatabasePath(oldPath);
        mLink->setDatabaseName(oldName);
        saveErrorAlert(chosen, FileFailureText::forWrite(mLink->lastDatabaseSaveReason()));
        return 0;
    }
    qCDebug(lcDocument).noquote() << "saved database" << chosen;
    mLink->setSaved(0);
    return 1;
}

// Takes the record number stored in the label over into the application's selection. It changes
// nothing without a label, an application object or a connected database.
void UILabelManager::selectStoredRecord()
{
    const Label* label = mLink->currentLabel();
    tukAppDelegate* app = tukAppDelegate::instance();
    DatabaseManager* databases = DatabaseManager::GetInstance();
    if (label == nullptr || app == nullptr || databases == nullptr || !checkDatabaseConnect())
        return;
    const DatabaseTable* table = databases->getTableCount() > 0 ? databases->getTableAtIndex(0) : nullptr;
    const std::int64_t records = table != nullptr ? table->recordCount() : 0;
    const std::int64_t stored = label->getSelectedRecordIndex();
    // A stored number outside the table falls back to the first record: with 5 records, 7 gives 0.
    // An empty table gives -1, which selectedRecordIndex() later turns into 0.
    app->setMSelectRecordIndex(stored >= 0 && stored < records ? stored : (records > 0 ? 0 : -1));
    TukNotificationCenter::post(kHuxReDrawTableNotification);
}

// ---- Recent labels ----

void UILabelManager::setRecentLabel(const QString& name, const QString& path, const unsigned char* image,
    unsigned int imageSize, unsigned int imageWidth, unsigned int imageHeight, unsigned char bookMark)
{
    if (image == nullptr || !mLink->hasLabel())
        return;
    const std::optional<DocLabelType> type = mLink->labelType(mLink->labelTypeID());
    std::vector<RecentLabel>* list = mLink->recentLabels();
    if (!type || list == nullptr)
        return;

    RecentLabel entry;
    // A null text leaves the entry's field as it is, while an empty one is set. The bytes live in
    // a local array, so the pointer is good only during the setter's call.
    const auto set = [&entry](void (TUKRecentInfo::*setter)(char* const&), const QString& text) {
        if (text.isNull())
            return;
        QByteArray bytes = text.toUtf8();
        char* data = bytes.data();
        (entry.*setter)(data);
    };
    // Comes before all the texts, so a thumbnail that is refused leaves the list unchanged.
    if (entry.setThumbnaiData(image, imageSize, imageWidth, imageHeight, PICTURECOLOR_RGB) != TUK_OK)
        return;
    set(&TUKRecentInfo::setLabelName, name);
    set(&TUKRecentInfo::setLabelFileName, QFileInfo(path).fileName());
    set(&TUKRecentInfo::setLabelFullPath, path);
    set(&TUKRecentInfo::setLabelType, type->name);
    set(&TUKRecentInfo::setSizeString, type->sizeMM);
    set(&TUKRecentInfo::setSizeStringInch, type->sizeInch);
    if (mLink->isDBConnected() && mLink->hasDatabase()) {
        const QString connect = !mLink->connectDBPath().isNull() ? mLink->connectDBPath() : mLink->databasePath();
        set(&TUKRecentInfo::setConnectDBPath, connect);
        set(&TUKRecentInfo::setConnectDBName, mLink->databaseName());
    }

    // The list's size stands for "not found", and it is also the place a new entry gets from
    // push_back, so index is right in both cases. Paths are compared as text: one file reached by
    // two spellings has two entries.
    std::size_t index = list->size();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const char* full = (*list)[i].getLabelFullPath();
        if (full != nullptr && QString::fromUtf8(full) == path) {
            index = i;
            break;
        }
    }
    if (index < list->size()) {
        // An entry that is replaced keeps its bookmark; the bookMark argument counts for new
        // entries only.
        entry.setBookmark((*list)[index].getBookmark());
        (*list)[index] = entry;
    } else {
        entry.setBookmark(bookMark);
        list->push_back(entry);
    }
    // updateTimeStamp() takes a short, hence the limit. It must come before the sort, which may
    // move the entry away from index.
    if (index <= static_cast<std::size_t>(std::numeric_limits<short>::max()))
        RecentLabel::updateTimeStamp(*list, static_cast<short>(index), freshStamp(*list, index));
    RecentLabel::sortRecentLabel(*list);
    TukNotificationCenter::post(kHuxUpdateNavigationViewNotification);
}

void UILabelManager::setRecentType(const DocLabelType& type)
{
    std::vector<RecentType>* list = mLink->recentTypes();
    // The thumbnail lies in the work folder: read as a regular file, so that a pipe put in its place cannot hold
    // the window.
    const QImage picture = type.thumbnailPath.isEmpty() ? QImage() : TukFileRead::readPicture(type.thumbnailPath);
    // Pictures of 8 bits per pixel or fewer are not taken into the list.
    if (list == nullptr || picture.isNull() || picture.depth() <= 8)
        return;
    const qsizetype w = picture.width();
    const qsizetype h = picture.height();
    // The converter takes the height as an unsigned short, and the byte count w * h * 3 must fit
    // an int. Dividing instead of multiplying avoids the overflow itself: for a height of 1000 the
    // width may be up to 715827. The zero test has to come first because h is a divisor.
    if (w <= 0 || h <= 0 || h > std::numeric_limits<unsigned short>::max() || w > std::numeric_limits<int>::max() / 3 / h)
        return;
    QByteArray rgb(w * h * 3, '\0');
    if (picture.hasAlphaChannel()) {
        // Transparent pixels become magenta, the navigation pane's mask colour.
        const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
        Conv32To24LastAlphaWithMask(reinterpret_cast<const char*>(rgba.constBits()), rgb.data(),
            static_cast<unsigned>(rgba.bytesPerLine()), static_cast<unsigned>(w * 3), static_cast<unsigned>(w),
            static_cast<unsigned short>(h));
    } else {
        const QImage rgb888 = picture.convertToFormat(QImage::Format_RGB888);
        // Row by row, because QImage pads each line to a multiple of 4 bytes while the target is
        // packed: 10 pixels are 30 bytes in a 32-byte line.
        for (qsizetype y = 0; y < h; ++y)
            std::memcpy(rgb.data() + y * w * 3, rgb888.constScanLine(static_cast<int>(y)), static_cast<size_t>(w * 3));
    }

    RecentType entry;
    if (entry.setThumbnaiData(reinterpret_cast<const unsigned char*>(rgb.constData()),
            static_cast<unsigned int>(rgb.size()), static_cast<unsigned int>(w), static_cast<unsigned int>(h),
            PICTURECOLOR_RGB)
        != TUK_OK)
        return;
    // Named arrays, so that the pointers taken from them below stay valid through the setter
    // calls.
    QByteArray name = type.name.toUtf8();
    QByteArray mm = type.sizeMM.toUtf8();
    QByteArray inch = type.sizeInch.toUtf8();
    char* text = name.data();
    entry.setLabelType(text);
    entry.setLabelTypeID(type.id);
    text = mm.data();
    entry.setSizeString(text);
    text = inch.data();
    entry.setSizeStringInch(text);

    // Label types are matched by name, not by ID; a second use replaces the entry instead of
    // adding another.
    std::size_t index = list->size();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const char* listed = (*list)[i].getLabelType();
        if (listed != nullptr && QString::fromUtf8(listed) == type.name) {
            index = i;
            break;
        }
    }
    if (index < list->size())
        (*list)[index] = entry;
    else
        list->push_back(entry);
    if (index <= static_cast<std::size_t>(std::numeric_limits<short>::max()))
        RecentType::updateTimeStamp(*list, static_cast<short>(index), freshStamp(*list, index));
    RecentType::sortRecentType(*list);
    TukNotificationCenter::post(kHuxUpdateNavigationViewNotification);
}

// Gives packed rows of 3 bytes per pixel without padding, as setRecentLabel() takes them. The size
// limits are those of setRecentType(); an image beyond them gives an empty array, which
// recordRecentLabel() treats as having no thumbnail.
QByteArray UILabelManager::thumbnailRGB(const QImage& image)
{
    if (image.isNull() || image.height() > std::numeric_limits<unsigned short>::max())
        return QByteArray();
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const qsizetype w = rgba.width();
    const qsizetype h = rgba.height();
    if (w <= 0 || h <= 0 || w > std::numeric_limits<int>::max() / 3 / h)
        return QByteArray();
    QByteArray rgb(w * h * 3, '\0');
    Conv32To24LastAlpha(reinterpret_cast<const char*>(rgba.constBits()), rgb.data(),
        static_cast<unsigned>(rgba.bytesPerLine()), static_cast<unsigned>(w * 3), static_cast<unsigned>(w),
        static_cast<unsigned short>(h));
    return rgb;
}

// True means that a thumbnail was made and passed on. It does not prove a new entry, since
// setRecentLabel() returns quietly when, for instance, the label's type is unknown.
bool UILabelManager::recordRecentLabel(const QString& name, const QString& path)
{
    // No source is set until setThumbnailSource() is called; the null image then ends the
    // recording, while the save itself stands.
    const QImage thumbnail = mThumbnailSource ? mThumbnailSource() : QImage();
    if (thumbnail.isNull()) {
        qCDebug(lcShell, "no thumbnail of the label for the recent list");
        return false;
    }
    const QByteArray rgb = thumbnailRGB(thumbnail);
    if (rgb.isEmpty())
        return false;
    setRecentLabel(name, path, reinterpret_cast<const unsigned char*>(rgb.constData()),
        static_cast<unsigned int>(rgb.size()), static_cast<unsigned int>(thumbnail.width()),
        static_cast<unsigned int>(thumbnail.height()), 0);
    qCDebug(lcShell, "recent label recorded with a %dx%d thumbnail", thumbnail.width(), thumbnail.height());
    return true;
}
