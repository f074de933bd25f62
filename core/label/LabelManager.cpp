// LabelManager: new, save, open, copy, close and template save of label documents.
#include "core/label/LabelManager.h"

#include "core/base/CoreFileHeader.h"
#include "core/base/ObjectID.h"
#include "core/base/Serializer.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/RegularFile.h"
#include "core/files/WorkFolder.h"
#include "core/label/Label.h"
#include "core/label/LabelDocumentSettings.h"
#include "core/label/LabelFile.h"
#include "core/label/TUKTemplateList.h"
#include "core/labeltype/TUKLabelType.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <unistd.h>
#include <vector>

LabelManager* LabelManager::m_pInstance = nullptr;

namespace {

struct SequenceCounters {
    unsigned int values[OBJECTTYPE_COUNT] = {};

    void keep()
    {
        for (int i = 0; i < OBJECTTYPE_COUNT; ++i)
            values[i] = Label::getPerObjectTypeSequence(static_cast<OBJECTTYPE>(i));
    }
    void restore() const
    {
        for (int i = 0; i < OBJECTTYPE_COUNT; ++i)
            Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(i), values[i]);
    }
};

bool hasText(const char* text)
{
    return text && *text;
}

// A file name from a document is used only as a plain name inside its folder.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

LabelManager::LabelManager()
{
    mLabel = new (std::nothrow) Label();
}

LabelManager::~LabelManager()
{
    delete mLabel;
}

LabelManager* LabelManager::GetInstance()
{
    if (!m_pInstance) {
        auto* manager = new (std::nothrow) LabelManager();
        if (manager && !manager->mLabel) {
            delete manager;
            manager = nullptr;
        }
        m_pInstance = manager;
    }
    return m_pInstance;
}

void LabelManager::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void LabelManager::debugMember() {}

LabelObject* LabelManager::getLabelObjectRef(tagTUKObjectID const& id, OBJECTTYPE* type) const
{
    return mLabel ? mLabel->getLabelObject(id, type) : nullptr;
}

Label* LabelManager::newLabel(unsigned int const& labelTypeID, LABELORIWNTATION const& orientation,
    LABELFOLD const& folding, LABELCATEGORY const& category)
{
    delete mLabel;
    mLabel = new (std::nothrow) Label();
    if (!mLabel)
        return nullptr;
    std::shared_ptr<TUKLabelType> type = TUKLabelType::getLabelTypeAtLabelTypeID(labelTypeID);
    if (type) {
        mLabel->setLabelVersion(type->getLabelVersion());
        mLabel->setLabelTypeID(type->getLabelTypeID());
        mLabel->setSize(type->getPaperSize(), 1.0f);
        mLabel->setMargin(type->getPaperMargin(), 1.0f);
        mLabel->setLabelName(type->getSizeStringOnUnit());
        LabelProperty* property = mLabel->getLabelPropertyRef();
        property->setLabelTypeID(labelTypeID);
        property->setOrientation(orientation);
        property->setFolding(folding);
        property->setCategory(category);
    }
    for (int i = 0; i < OBJECTTYPE_COUNT; ++i)
        Label::setPerObjectTypeSequence(static_cast<OBJECTTYPE>(i), 0);
    return mLabel;
}

// "Label.bin" (header and record) and, for a linked label, "Database.vqdb" into the contents folder.
TUKSTATUS LabelManager::writeContents(OpenFolder const& contents, LABELTYPE kind)
{
    // A file the reader would refuse is not written: the old one stays.
    if (!mLabel->hasPaperWithRoom())
        return TUK_ERR_GENERAL;
    TUKSTATUS status = TUK_OK;
    if ((kind == LABELTYPE_LABEL && mLabel->isDBConnected()) || kind == LABELTYPE_TEMPLATE) {
        DatabaseManager* databases = DatabaseManager::GetInstance();
        if (!databases)
            return TUK_ERR_NODATABASE;
        if (kind == LABELTYPE_LABEL) {
            Database* database = databases->getDatabase();
            if (!database || !database->getDatabaseTableAtIndex(0))
                return TUK_ERR_NODATABASE;
            // Into the work folder held, wherever its path leads now.
            status = databases->save(contents, LabelFile::kDatabaseEntry, "1.0.0", mLabel->getSelectedRecordIndex(),
                DATABASEEXTTYPE_COMMA);
            if (status != TUK_OK) {
                const FileReason& why = databases->writeFailure();
                mSaveReason.note(why.error(), why.refusingFolder());
                return status;
            }
        }
    }

    mLabel->setLabelType(kind);
    unsigned long size = 0;
    status = mLabel->serialize(nullptr, size);
    if (status != TUK_OK)
        return status;
    std::vector<unsigned char> bytes;
    if (size > 0xFFFFFFFFul - CORE_FILE_HEADER_SIZE)
        return TUK_ERR_MEMORY;
    try {
        bytes.resize(CORE_FILE_HEADER_SIZE + size);
    } catch (std::bad_alloc const&) {
        return TUK_ERR_MEMORY;
    }
    Serializer writer(bytes.data(), static_cast<unsigned long>(bytes.size()), 1);
    writeHuxFileHeader(writer, kind == LABELTYPE_TEMPLATE ? HUXFILETYPE_LABEL_TEMPLATE : HUXFILETYPE_LABEL);
    status = mLabel->serialize(writer);
    if (status != TUK_OK)
        return status;
    // A scratch file of the private work folder: checked writes and close; the archive itself is the
    // file that is synced and renamed into place.
    const FileResult<int> made = contents.createFile(LabelFile::kLabelEntry, O_WRONLY, 0666);
    if (!made) {
        mSaveReason.note(made.error());
        return TUK_ERR_GENERAL;
    }
    const int out = made.value();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            status = TUK_ERR_WRITE;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(out) != 0 && status == TUK_OK)
        status = TUK_ERR_WRITE;
    return status;
}

TUKSTATUS LabelManager::saveLabel(char* const& path, unsigned char const& overwrite, LABELTYPE kind)
{
    mSaveReason = FileReason();
    if (path && FileManager::fileExists(path, true) && overwrite != 1)
        return TUK_ERR_EXISTS;
    if (!mLabel)
        return TUK_ERR_GENERAL;
    if (!hasText(path))
        return TUK_ERR_GENERAL;

    // The record carries the new path; it is put back when the save fails.
    std::string oldPath = mLabel->getLabelFilePath() ? mLabel->getLabelFilePath() : "";
    bool hadPath = mLabel->getLabelFilePath() != nullptr;
    mLabel->setLabelFilePath(path);

    TUKSTATUS status = TUK_OK;
    {
        WorkFolder work;
        std::optional<OpenFolder> contents;
        if (!work.ok()) {
            mSaveReason.note(work.failure() ? work.failure()->error : EIO);
            status = TUK_ERR_GENERAL;
        } else if (FileResult<OpenFolder> made = work.folder().folder(LabelFile::kContents, true); !made) {
            mSaveReason.note(made.error());
            status = TUK_ERR_GENERAL;
        } else {
            contents = std::move(made.value());
        }
        if (status == TUK_OK)
            status = writeContents(*contents, kind);
        if (status == TUK_OK
            && LabelFile::write(*contents, path, mLabel->isDBConnected(), &mSaveReason) != TUK_OK)
            status = TUK_ERR_GENERAL;
    }
    if (status != TUK_OK) {
        char* restored = hadPath ? oldPath.data() : nullptr;
        mLabel->setLabelFilePath(restored);
    }
    return status;
}

TUKSTATUS LabelManager::loadLinkedDatabase(Label* label, OpenFolder const& work, std::string const& embedded,
    DBOPENSTATE* state, Database** database)
{
    DatabaseManager* databases = DatabaseManager::GetInstance();
    if (!databases)
        return TUK_ERR_NODATABASE;
    Database* target = database && *database ? *database : nullptr;
    const char* stored = label->getConnectDBPath();
    bool storesPath = hasText(stored);

    if (storesPath) {
        // The stored path counts only when it names a database file; else the file of that name in the
        // label folder's "Database".
        std::string candidate;
        if (LabelFile::isDatabaseFile(stored)) {
            candidate = stored;
        } else {
            std::string folder;
            std::string name = FileManager::getFileName(stored);
            if (isPlainFileName(name) && FileManager::getLabelDirectory(folder)) {
                FileManager::stringByAppendingPathComponent(folder, "Database", true);
                FileManager::stringByAppendingPathComponent(folder, name, true);
                if (LabelFile::isDatabaseFile(folder.c_str()))
                    candidate = folder;
            }
        }
        if (!candidate.empty()) {
            TUKSTATUS loaded = target ? databases->load(candidate.c_str(), target) : databases->load(candidate.c_str());
            if (loaded == TUK_OK) {
                Database* into = target ? target : databases->getDatabase();
                if (into && into->getDatabaseTableAtIndex(0)) {
                    if (state)
                        *state = DBOPENSTATE_EXTERNAL;
                    return TUK_OK;
                }
                label->setSelectedRecordIndex(-1);
            }
        }
    }

    // The copy inside the file.
    TUKSTATUS status = TUK_ERR_NOTFOUND;
    // From the work folder held, wherever its path leads now; the copy has no path of its own.
    if (!embedded.empty()) {
        status = databases->load(work, LabelFile::kDatabaseEntry, target);
        if (status == TUK_OK && !target)
            databases->setSaved(1);
    }
    if (state)
        *state = storesPath ? DBOPENSTATE_EMBEDDED : DBOPENSTATE_EMBEDDED_ONLY;
    return status;
}

// A linked template opened as the current label gets a new database with the built-in general table.
void LabelManager::giveTemplateGeneralLayout(DBOPENSTATE* state, Database** database)
{
    DatabaseManager* databases = DatabaseManager::GetInstance();
    if (!databases)
        return;
    Database* into = nullptr;
    if (database && *database) {
        **database = Database(nullptr);
        into = *database;
    } else if (databases->create(nullptr) == TUK_OK) {
        into = databases->getDatabase();
    }
    LabelDocumentSettings* settings = LabelDocumentSettings::GetInstance();
    Database* general = settings ? settings->getDefaultGeneralRef() : nullptr;
    DatabaseTable const* table = general ? general->getDatabaseTableAtIndex(0) : nullptr;
    if (into && table) {
        into->insertTableAtIndex(*table, 0);
        if (state)
            *state = DBOPENSTATE_EXTERNAL;
    }
}

// The header (not tested: a label file always holds a label record after it) and the record, through a
// file reader so that the objects keep their identifiers. A label type that is not installed is refused.
TUKSTATUS LabelManager::readLabelRecord(OpenFolder const& folder, Label*& label)
{
    label = nullptr;
    // From the work folder held, wherever its path leads now.
    const FileResult<int> opened = folder.openFile(LabelFile::kLabelEntry);
    if (!opened)
        return TUK_ERR_GENERAL;
    FILE* file = ::fdopen(opened.value(), "re");
    if (!file) {
        ::close(opened.value());
        return TUK_ERR_GENERAL;
    }
    TUKSTATUS status = TUK_OK;
    {
        Serializer reader(file, 0);
        readHuxFileHeader(reader);
        label = Label::deserialize(reader, nullptr);
        if (!label)
            status = TUK_ERR_GENERAL;
    }
    FileManager::closeFile(file);
    if (status == TUK_OK && !TUKLabelType::isValidLabelTypeID(label->getLabelTypeID())) {
        delete label;
        label = nullptr;
        status = TUK_ERR_FILEOPEN;
    }
    return status;
}

// A label file is a ZIP archive whose comment begins "VQ.": another archive, or a file that does not begin as
// one, is no label; one that does but cannot be unpacked is damaged.
LabelOpenFailure LabelManager::containerFailure(const char* path, FileReason& why)
{
    why = FileReason();
    // a FIFO is not "some other kind of label"
    const int fd = RegularFile::openForReading(path, nullptr, RegularFile::Links::Follow, &why);
    if (fd < 0)
        return LabelOpenFailure::Unreadable;
    char magic[4] = {};
    const ssize_t got = ::read(fd, magic, sizeof magic);
    ::close(fd);
    if (got == 0)
        return LabelOpenFailure::Empty;
    if (got != static_cast<ssize_t>(sizeof magic) || std::memcmp(magic, "PK\x03\x04", sizeof magic) != 0)
        return LabelOpenFailure::NotALabel;
    char comment[4] = {};
    if (FileManager::getZipComment(path, comment, sizeof comment) && std::memcmp(comment, "VQ.", 3) != 0)
        return LabelOpenFailure::NotALabel;
    return LabelOpenFailure::Damaged;
}

Label* LabelManager::openLabel(char* const& path, unsigned char const& underManager, DBOPENSTATE* state,
    Database** database)
{
    // The file is opened first, the one way every reader opens, so that a loop of links, a socket or a file
    // that may not be read is told as what it is, and only a file that is not there as missing.
    mOpenReason = FileReason();
    const FileResult<int> opened = RegularFile::open(path);
    if (!opened) {
        const int why = opened.error().error;
        mOpenReason.note(why);
        mOpenFailure = why == ENOENT || why == ENOTDIR ? LabelOpenFailure::NotThere : LabelOpenFailure::Unreadable;
        return nullptr;
    }
    ::close(opened.value());
    mOpenFailure = LabelOpenFailure::None;
    if (state)
        *state = DBOPENSTATE_NONE;

    // Reading a record overwrites the class-wide counters; they belong to the current label.
    SequenceCounters counters;
    counters.keep();

    Label* label = nullptr;
    TUKSTATUS status = TUK_OK;
    {
        WorkFolder work; // removed with what was extracted into it
        std::string record;
        std::string embedded;
        if (!work.ok()) {
            mOpenReason.note(work.failure() ? work.failure()->error : EIO);
            status = TUK_ERR_GENERAL;
            mOpenFailure = LabelOpenFailure::NoWorkSpace;
        }
        if (status == TUK_OK) {
            status = LabelFile::read(path, work.folder(), record, embedded, LabelFileLimits(), &mOpenReason);
            // A label that could not be unpacked into the work folder is not damaged: the folder took no file.
            if (status == TUK_ERR_WRITE)
                mOpenFailure = LabelOpenFailure::NoWorkSpace;
            else if (status != TUK_OK)
                mOpenFailure = containerFailure(path, mOpenReason);
        }
        if (status == TUK_OK) {
            status = readLabelRecord(work.folder(), label);
            if (status != TUK_OK)
                mOpenFailure = status == TUK_ERR_FILEOPEN ? LabelOpenFailure::NewerVersion : LabelOpenFailure::Damaged;
        }
        if (status == TUK_OK && label->isDBConnected()) {
            if (label->getLabelType() == LABELTYPE_LABEL)
                status = loadLinkedDatabase(label, work.folder(), embedded, state, database);
            else if (underManager == 1)
                giveTemplateGeneralLayout(state, database);
            if (status != TUK_OK)
                mOpenFailure = LabelOpenFailure::Damaged;
        }
    }

    bool hadCurrent = mLabel != nullptr;
    if (underManager == 0 || (status != TUK_OK && hadCurrent))
        counters.restore();
    if (status != TUK_OK) {
        delete label;
        return nullptr;
    }
    if (underManager == 1) {
        delete mLabel;
        mLabel = label;
    }
    return label;
}

TUKSTATUS LabelManager::copyLabel(char* const& path, Label** label, Database** database)
{
    if (!path || !label || !database)
        return TUK_ERR_BADARG;
    LabelManager* manager = GetInstance();
    *label = manager ? manager->openLabel(path, 0, nullptr, database) : nullptr;
    return TUK_OK;
}

TUKSTATUS LabelManager::closeLabel(Label** label)
{
    if (!label || !*label || !m_pInstance || *label == m_pInstance->mLabel)
        return TUK_ERR_GENERAL;
    delete *label;
    *label = nullptr;
    return TUK_OK;
}

TUKSTATUS LabelManager::deleteLabel(char const*& path)
{
    if (!path || !FileManager::fileExists(path, true))
        return TUK_ERR_NOTFOUND;
    return FileManager::remove(path) ? TUK_OK : TUK_ERR_DELETE;
}

bool LabelManager::isLabelExists(char const*& path)
{
    return path && FileManager::fileExists(path, true);
}

unsigned char LabelManager::isLabelDBConnected(char const*& path)
{
    return LabelFile::readLinkedFlag(path);
}

TUKSTATUS LabelManager::saveTemplateLabel(char* const& name, std::string* path)
{
    std::string file;
    TUKSTATUS found = TUKTemplateList::templateNameExists(name, HUXFILETYPE_LABEL_TEMPLATE, &file);
    if (found == TUK_ERR_NOTFOUND) {
        file.clear();
        if (FileManager::getAppSettingDirectory(file)) {
            FileManager::stringByAppendingPathComponent(file, "Template", true);
            FileManager::stringByAppendingPathComponent(file, "USER_" + objectIDToString(generateObjectID()) + ".vq",
                true);
        }
    } else if (found != TUK_ERR_EXISTS) {
        file.clear();
    }

    std::string keptPath;
    bool hadPath = false;
    if (mLabel) {
        mLabel->setTemplateName(name);
        hadPath = mLabel->getConnectDBPath() != nullptr;
        if (hadPath)
            keptPath = mLabel->getConnectDBPath();
        char empty[] = "";
        mLabel->setConnectDBPath(empty);
    }
    char* target = file.data();
    TUKSTATUS status = saveLabel(target, 1, LABELTYPE_TEMPLATE);
    if (mLabel) {
        char* restored = hadPath ? keptPath.data() : nullptr;
        mLabel->setConnectDBPath(restored);
    }
    // The file tried, also when the save failed: the message names it.
    if (path)
        *path = file;
    return status;
}
