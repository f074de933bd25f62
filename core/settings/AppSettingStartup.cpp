// The settings singleton's start-up copy of the installed resources, its folders, the frame and clip-art
// lists, the built-in databases and the installed label types.
#include "core/settings/AppSettingManager.h"

#include "core/base/OwnedString.h"
#include "core/base/TukUtilities.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FileManager.h"
#include "core/files/FileReason.h"
#include "core/files/FileSystem.h"
#include "core/files/RegularFile.h"
#include "core/files/WorkFolder.h"
#include "core/label/LabelManager.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/InstalledFolders.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include <unistd.h>

namespace {

constexpr const char* kPrevLaunchVersion = "PrevLaunchVersion";
constexpr const char* kSettingFolders[] = {"Clipart", "Database", "Decoration", "Default", "PaperType", "Recent",
                                           "Template"};

// Files the user's work writes: a copy of the installed resources never replaces them.
constexpr const char* kUserDataFiles[] = {"HUXReturnAddress.vqra", "HUXRecentLabel.vqps", "HUXRecentFormat.vqps",
                                          "HUXRecentType.vqps"};

bool isUserDataFile(const std::string& name)
{
    for (const char* userData : kUserDataFiles)
        if (name == userData)
            return true;
    return false;
}

// True when the first occurrence of extension in name ends it.
bool endsWithFirst(const std::string& name, const char* extension)
{
    const std::size_t at = name.find(extension);
    return at != std::string::npos && at + std::strlen(extension) == name.size();
}

// The unsigned decimal number at the start of text, saturated at 32 bits.
unsigned int leadingNumber(const std::string& text)
{
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu;
    }
    return static_cast<unsigned int>(value);
}

std::string childPath(std::string path, const std::string& name)
{
    FileManager::stringByAppendingPathComponent(path, name, true);
    return path;
}

// Keeps the first thing the start-up could not make, and the system's reason.
void noteMissing(const std::string& path, int error)
{
    AppSettingManager::CopyFailure& failure = AppSettingManager::pendingCopyFailure();
    if (failure.path.empty())
        failure = AppSettingManager::CopyFailure{path, error};
}

// A failed copy of the installed resources: what it met there that is no regular file or folder is named itself,
// else what the copy left missing.
void noteCopyFailure(const std::string& target, const FileError& error)
{
    noteMissing(error.error == FileReason::kNotRegularFile ? error.path : target, error.error);
}

// A folder of the user's made when missing; a failure is noted.
void makeFolder(const std::string& path)
{
    if (FileManager::fileExists(path.c_str(), false))
        return;
    if (const FileStatus made = FileManager::makeFolder(path.c_str(), true); !made)
        noteMissing(path, made.error().error);
}

// What a start of the same version puts back when a failed start or an update left it missing: the built-in
// databases one by one, the other entries as whole folders that do not exist. A folder that exists stays as the
// user left it, empty or not: its templates, clip art and samples were deleted on purpose.
constexpr const char* kRefilledSettings[] = {"Database/HUXDefaultGeneral.vqdb", "Database/HUXDefaultAddress.vqdb",
                                             "Template", "Clipart", "Decoration"};
constexpr const char* kRefilledDocuments[] = {"Labels/Sample Labels"};

// True when every file below source has a file of the same relative path below target.
bool hasEveryFile(const std::string& source, const std::string& target)
{
    if (!FileManager::fileExists(source.c_str(), false))
        return true;
    if (!FileManager::isDirectory(source.c_str()))
        return FileManager::fileExists(target.c_str(), true);
    for (const std::string& name : FileManager::contentsOfDirectoryAtPath(source.c_str()))
        if (!hasEveryFile(childPath(source, name), childPath(target, name)))
            return false;
    return true;
}

template <std::size_t N>
void fillInMissing(const std::string& installed, const std::string& user, const char* const (&entries)[N])
{
    for (const char* entry : entries) {
        const std::string source = childPath(installed, entry);
        const std::string target = childPath(user, entry);
        if (!FileManager::fileExists(source.c_str(), false))
            continue;
        if (FileManager::fileExists(target.c_str(), false))
            continue;
        // Whole or not at all: a folder left half filled would pass at the next start for one the user emptied.
        makeFolder(target.substr(0, target.rfind('/')));
        if (const FileStatus copied =
                FileManager::copy(source.c_str(), target.c_str(), FileManager::OtherFiles::Refused);
            !copied)
            noteCopyFailure(target, copied.error());
    }
}

bool settingFolder(const char* sub, std::string& out)
{
    if (!FileManager::getAppSettingDirectory(out))
        return false;
    if (sub != nullptr)
        FileManager::stringByAppendingPathComponent(out, sub, true);
    return true;
}

// The copy mode of an entry of the installed settings folder for a launch state; false: not copied.
bool copyModeFor(const std::string& entry, int state, unsigned char& mode)
{
    if (state == LAUNCHSTATE_FIRST) {
        mode = COPYMODE_UPDATE;
        return true;
    }
    if (entry == "PaperType") {
        mode = COPYMODE_UPDATE;
        return true;
    }
    if (entry == "Default" || entry == "Recent") {
        mode = COPYMODE_ADD;
        return true;
    }
    if (state == LAUNCHSTATE_UPDATED
        && (entry == "Clipart" || entry == "Database" || entry == "Decoration" || entry == "Template")) {
        mode = COPYMODE_UPDATE;
        return true;
    }
    return false;
}

void freeNames(std::vector<char*>& list)
{
    for (char*& name : list) {
        char* none = nullptr;
        copyLPTSTR(name, none);
    }
    list.clear();
}

// Appends a copy of every name of the folder that accept takes, in listing order.
template <typename Accept>
void listFolder(const char* sub, std::vector<char*>& list, Accept accept)
{
    freeNames(list);
    std::string folder;
    if (!settingFolder(sub, folder))
        return;
    for (std::string name : FileManager::contentsOfDirectoryAtPath(folder.c_str())) {
        if (!accept(name))
            continue;
        char* copy = nullptr;
        copyLPTSTR(copy, name.data());
        if (copy != nullptr)
            list.push_back(copy);
    }
}

} // namespace

// ---- Start-up ----

TUKSTATUS AppSettingManager::initCheckLaunchVersionState()
{
    std::string folder;
    const std::string running = getCurrentAppVersion();
    if (!settingFolder(nullptr, folder) || !FileManager::fileExists(folder.c_str(), false)) {
        mLaunchState = LAUNCHSTATE_FIRST;
    } else {
        const std::string previous = getRegistoryValue(kPrevLaunchVersion);
        mLaunchState = !previous.empty() && previous == running ? LAUNCHSTATE_SAME : LAUNCHSTATE_UPDATED;
    }
    return TUK_OK;
}

TUKSTATUS AppSettingManager::initRecordLaunchVersion()
{
    const std::string running = getCurrentAppVersion();
    if (running.empty() || mLabelTypes.empty())
        return TUK_OK;
    std::string settings;
    std::string labels;
    if (!settingFolder(nullptr, settings) || !FileManager::getLabelDirectory(labels))
        return TUK_OK;
    const std::string installed = installedfolders::settingsDirectory();
    if (!FileManager::isDirectory(installed.c_str()))
        return TUK_OK;
    for (const char* sub : kSettingFolders)
        if (!hasEveryFile(childPath(installed, sub), childPath(settings, sub)))
            return TUK_OK;
    if (!hasEveryFile(installedfolders::documentsDirectory(), labels))
        return TUK_OK;
    if (getRegistoryValue(kPrevLaunchVersion) != running)
        setRegistoryValue(kPrevLaunchVersion, running);
    return TUK_OK;
}

TUKSTATUS AppSettingManager::initCopySettingFiles()
{
    std::string folder;
    if (!settingFolder(nullptr, folder))
        return TUK_OK;
    makeFolder(folder);
    const std::string installed = installedfolders::settingsDirectory();
    // Installed files are never copied over the user's own: where the two are one folder, nothing is copied.
    const bool sharedWithUser = !installedfolders::userFolderSharedWithInstallation().empty();
    for (const std::string& entry :
         sharedWithUser ? std::vector<std::string>() : FileManager::contentsOfDirectoryAtPath(installed.c_str())) {
        unsigned char mode = COPYMODE_UPDATE;
        if (!copyModeFor(entry, mLaunchState, mode))
            continue;
        const std::string source = childPath(installed, entry);
        const std::string target = childPath(folder, entry);
        copySettingFilesRecursive(source.c_str(), target.c_str(), mode);
    }
    if (mLaunchState == LAUNCHSTATE_SAME && !sharedWithUser)
        fillInMissing(installed, folder, kRefilledSettings);
    makeSettingFolders();
    return TUK_OK;
}

void AppSettingManager::makeSettingFolders()
{
    std::string folder;
    if (!settingFolder(nullptr, folder))
        return;
    for (const char* sub : kSettingFolders)
        makeFolder(childPath(folder, sub));
}

TUKSTATUS AppSettingManager::initCopyDocumentsFiles()
{
    std::string labelFolder;
    if (!FileManager::getLabelDirectory(labelFolder))
        return TUK_OK;
    makeFolder(labelFolder);
    const std::string installed = installedfolders::documentsDirectory();
    if (!installedfolders::userFolderSharedWithInstallation().empty())
        return TUK_OK;
    if (mLaunchState == LAUNCHSTATE_FIRST)
        return static_cast<TUKSTATUS>(copySettingFilesRecursive(installed.c_str(), labelFolder.c_str(), COPYMODE_UPDATE));
    if (mLaunchState == LAUNCHSTATE_UPDATED)
        return static_cast<TUKSTATUS>(copySettingFilesRecursive(installed.c_str(), labelFolder.c_str(), COPYMODE_ADD));
    fillInMissing(installed, labelFolder, kRefilledDocuments);
    return TUK_OK;
}

std::vector<std::string> AppSettingManager::settingFolders(const std::string& settingsFolder)
{
    std::vector<std::string> folders;
    for (const char* sub : kSettingFolders)
        folders.push_back(childPath(settingsFolder, sub));
    return folders;
}

std::vector<std::string> AppSettingManager::documentFolders(const std::string& labelFolder)
{
    const std::string labels = childPath(labelFolder, "Labels");
    const std::string myLabels = childPath(labels, "My Labels");
    return {labelFolder,
            labels,
            childPath(labels, "Sample Labels"),
            myLabels,
            childPath(myLabels, "Business Contacts"),
            childPath(myLabels, "Personal Contacts"),
            childPath(myLabels, "ID Tags"),
            childPath(labelFolder, "Database")};
}

TUKSTATUS AppSettingManager::initCreateDocumentDirectry()
{
    std::string labelFolder;
    if (!FileManager::getLabelDirectory(labelFolder))
        return TUK_OK;
    for (const std::string& folder : documentFolders(labelFolder))
        makeFolder(folder);
    return TUK_OK;
}

int AppSettingManager::copySettingFilesRecursive(char const* source, char const* target, unsigned char const& mode)
{
    if (source == nullptr || source == target || target == nullptr)
        return 0;
    // What the installation holds is judged as it stands: a link is neither followed nor copied.
    // One that cannot be told (no descriptor left, say) is not copied: taken for a file, an update would remove
    // the user's folder in its place first.
    const FileResult<Found> found = FileSystem::find(source);
    if (!found) {
        if (!FileManager::fileExists(target, false))
            noteMissing(target, found.error().error);
        return 0;
    }
    if (found.value() == Found::Missing)
        return 0;
    if (found.value() != Found::Folder && found.value() != Found::RegularFile) {
        noteMissing(source, FileReason::kNotRegularFile);
        return 0;
    }
    if (found.value() == Found::RegularFile) {
        // The user's own lists stay whatever the installation holds.
        const bool addOnly = mode == COPYMODE_ADD || isUserDataFile(FileManager::getFileName(source));
        const FileManager::OtherFiles others = FileManager::OtherFiles::Refused;
        const FileStatus copied = addOnly ? FileManager::copy(source, target, others) // fails when anything is there
                                          : FileManager::update(source, target, others);
        // What a failed copy met or left missing; a file already there stays the user's.
        if (!copied && (copied.error().error == FileReason::kNotRegularFile || !FileManager::fileExists(target, false)))
            noteCopyFailure(target, copied.error());
        return copied ? 1 : 0;
    }
    makeFolder(target);
    const std::string from = source;
    const std::string to = target;
    for (const std::string& name : FileManager::contentsOfDirectoryAtPath(source)) {
        const std::string entrySource = childPath(from, name);
        const std::string entryTarget = childPath(to, name);
        copySettingFilesRecursive(entrySource.c_str(), entryTarget.c_str(), mode);
    }
    return 0;
}

AppSettingManager::CopyFailure& AppSettingManager::pendingCopyFailure()
{
    static CopyFailure failure;
    return failure;
}

// ---- Frame and clip-art lists ----

TUKSTATUS AppSettingManager::loadDecorationFileList()
{
    listFolder("Decoration", mDecorationFiles, [](const std::string& name) { return endsWithFirst(name, ".vqdc"); });
    return TUK_OK;
}

TUKSTATUS AppSettingManager::loadClipartFileList()
{
    listFolder("Clipart", mClipartFiles,
               [](const std::string& name) { return endsWithFirst(name, ".jpg") || endsWithFirst(name, ".jpeg"); });
    return TUK_OK;
}

std::vector<char*>* AppSettingManager::getDecorationFileList()
{
    if (mDecorationFiles.empty())
        loadDecorationFileList();
    return &mDecorationFiles;
}

std::vector<char*>* AppSettingManager::getClipartFileList()
{
    if (mClipartFiles.empty())
        loadClipartFileList();
    return &mClipartFiles;
}

TUKSTATUS AppSettingManager::clearDecorationFileList()
{
    freeNames(mDecorationFiles);
    return TUK_OK;
}

TUKSTATUS AppSettingManager::clearClipartFileList()
{
    freeNames(mClipartFiles);
    return TUK_OK;
}

// ---- Template lists ----

namespace {

// Why the label template at path did not read (status: what its reading returned), from what the label reader
// found; the system's reason of an unreadable file is asked of the file itself, and of a work folder that took no
// file of a new one.
int templateUnreadReason(const std::string& path, TUKSTATUS status)
{
    if (FileManager::isDirectory(path.c_str()))
        return FileReason::kNotRegularFile;
    LabelManager* labels = LabelManager::GetInstance();
    if (status != TUK_ERR_FILEOPEN || labels == nullptr)
        return 0; // the label reader was not reached
    switch (labels->lastOpenFailure()) {
    case LabelOpenFailure::Empty:
        return FileReason::kEmptyFile;
    case LabelOpenFailure::Damaged:
        return FileReason::kBadPackage;
    case LabelOpenFailure::NotThere:
    case LabelOpenFailure::Unreadable:
    case LabelOpenFailure::NoWorkSpace:
        return labels->lastOpenReason().error(); // the system's word on the open, or on the work folder
    default:
        return 0; // another kind of file, or a label of a newer version: neither is damaged
    }
}

// Reads every file of the folder whose name accept takes as a template entry of the type; those left out are
// added to unread, when given, with why.
template <typename Accept>
void readTemplates(const char* sub, HUXFILETYPE type, bool keepFailures, std::vector<TUKTemplateList>& list,
                   Accept accept, std::vector<AppSettingManager::UnreadFile>* unread = nullptr)
{
    list.clear();
    if (unread != nullptr)
        unread->clear();
    std::string folder;
    if (!settingFolder(sub, folder))
        return;
    for (const std::string& name : FileManager::contentsOfDirectoryAtPath(folder.c_str())) {
        if (!accept(name))
            continue;
        std::string path = childPath(folder, name);
        TUKTemplateList entry;
        char* file = path.data();
        const TUKSTATUS read = entry.readTemplateFile(file, type);
        if (read == TUK_OK || keepFailures)
            list.push_back(entry);
        else if (unread != nullptr)
            unread->push_back(AppSettingManager::UnreadFile{path, templateUnreadReason(path, read)});
    }
    TUKTemplateList::sortTemplateList(list);
}

} // namespace

TUKSTATUS AppSettingManager::updateTemplateLabelList()
{
    readTemplates("Template", HUXFILETYPE_LABEL_TEMPLATE, false, mTemplateLabels,
                  [](const std::string& name) { return endsWithFirst(name, ".vq"); }, &mUnreadTemplates);
    return TUK_OK;
}

TUKSTATUS AppSettingManager::updateDBTemplateList()
{
    readTemplates("Database", HUXFILETYPE_DATABASE_TEMPLATE, true, mTemplateDatabases,
                  [](const std::string& name) { return name.find(".vqdb") != std::string::npos; });
    return TUK_OK;
}

std::vector<TUKTemplateList>* AppSettingManager::getTemplateLabelListRef()
{
    if (mTemplateLabels.empty())
        updateTemplateLabelList();
    return &mTemplateLabels;
}

std::vector<TUKTemplateList>* AppSettingManager::getDBTemplateListRef()
{
    if (mTemplateDatabases.empty())
        updateDBTemplateList();
    return &mTemplateDatabases;
}

// ---- Built-in databases ----

TUKSTATUS AppSettingManager::loadDefaultDatabase(const char* fileName, Database*& field)
{
    std::string path;
    std::string labelFolder;
    const std::string relative = std::string("Database/") + fileName;
    if (!(settingFolder(relative.c_str(), path) && FileManager::fileExists(path.c_str(), true))) {
        if (!FileManager::getLabelDirectory(labelFolder))
            return TUK_ERR_NOTFOUND;
        path = childPath(labelFolder, relative);
        if (!FileManager::fileExists(path.c_str(), true))
            return TUK_ERR_NOTFOUND;
    }
    DatabaseManager* manager = DatabaseManager::GetInstance();
    if (manager == nullptr)
        return TUK_ERR_MEMORY;
    Database* database = nullptr;
    manager->create(nullptr, &database);
    if (database == nullptr)
        return TUK_ERR_MEMORY;
    const TUKSTATUS status = manager->load(path.c_str(), database);
    // A database that did not read has no table: callers would find no field layout, so it is not kept.
    if (status != TUK_OK) {
        delete database;
        return status;
    }
    delete field;
    field = database;
    return TUK_OK;
}

TUKSTATUS AppSettingManager::loadDefaultGeneral()
{
    return loadDefaultDatabase("HUXDefaultGeneral.vqdb", mDefaultGeneral);
}

TUKSTATUS AppSettingManager::loadDefaultAddress()
{
    return loadDefaultDatabase("HUXDefaultAddress.vqdb", mDefaultAddress);
}

// ---- Label types ----

TUKSTATUS AppSettingManager::loadLabelTypeFiles()
{
    mLabelTypes.clear();
    mUnreadLabelTypes.clear();
    std::string folder;
    if (!settingFolder("PaperType", folder))
        return TUK_OK;
    TUKSTATUS result = TUK_OK;
    int listError = 0;
    const std::vector<std::string> names = FileManager::contentsOfDirectoryAtPath(folder.c_str(), listError);
    // A folder that could not be listed (too many open files) is named with that reason, never taken as empty.
    if (listError != 0 && listError != ENOENT) {
        mUnreadLabelTypes.push_back(UnreadFile{folder, listError});
        return TUK_ERR_FILEOPEN;
    }
    for (std::string name : names) {
        if (!endsWithFirst(name, ".vqd"))
            continue;
        const unsigned int id = leadingNumber(name);
        if (id < 10000 || id > 99999)
            continue;
        std::shared_ptr<TUKLabelType> type;
        try {
            type = std::make_shared<TUKLabelType>();
        } catch (const std::bad_alloc&) {
            return TUK_ERR_MEMORY;
        }
        char* fileName = name.data();
        FileReason why;
        result = type->loadVQDFile(fileName, &why);
        if (result == TUK_OK)
            TUKLabelType::addLabelTypeArray(mLabelTypes, type);
        else
            mUnreadLabelTypes.push_back(UnreadFile{childPath(folder, name), why.error()});
    }
    return result;
}

TUKSTATUS AppSettingManager::addLabelTypeFile(char* const& path, unsigned char const& overwrite, FileReason* why)
{
    // Checked first, so a file that is no label type never costs the installed one.
    if (path == nullptr || !TUKLabelType::isVQDFile(path, why))
        return TUK_ERR_GENERAL;
    std::string folder;
    if (!settingFolder("PaperType", folder))
        return TUK_ERR_GENERAL;
    if (!FileManager::isDirectory(folder.c_str())) {
        const FileStatus made = FileManager::makeFolder(folder.c_str(), true);
        if (!made) {
            noteReason(why, made.error());
            return TUK_ERR_GENERAL;
        }
    }
    std::string name = FileManager::getFileName(path);
    const std::string target = childPath(folder, name);
    // Only the user's folder is written: the machine-wide installation belongs to the administrator. A type
    // installed under the same name is set aside until the new one has loaded, so a package that passes the
    // quick check but does not load leaves the installed types as they were.
    const std::string previous = childPath(folder, "." + name + ".previous");
    const bool replacing = FileManager::fileExists(target.c_str(), true);
    if (replacing) {
        if (overwrite != 1)
            return TUK_ERR_EXISTS;
        (void)FileManager::remove(previous.c_str()); // an earlier add's leftover, if any: the move replaces it
        if (!noteUnlessDone(FileManager::move(target.c_str(), previous.c_str()), why))
            return TUK_ERR_GENERAL;
    }
    // Best effort: the add has failed and says so; a type that cannot be put back stays set aside beside it.
    const auto putBack = [&] {
        (void)FileManager::remove(target.c_str());
        if (replacing)
            (void)FileManager::move(previous.c_str(), target.c_str());
    };
    if (const FileStatus copied = FileManager::copy(path, target.c_str()); !copied) {
        noteReason(why, copied.error());
        putBack();
        return TUK_ERR_GENERAL;
    }
    std::shared_ptr<TUKLabelType> type;
    try {
        type = std::make_shared<TUKLabelType>();
    } catch (const std::bad_alloc&) {
        putBack();
        return TUK_ERR_MEMORY;
    }
    char* fileName = name.data();
    const TUKSTATUS status = type->loadVQDFile(fileName, why);
    if (status != TUK_OK) {
        type.reset();
        putBack();
        return status;
    }
    if (replacing)
        (void)FileManager::remove(previous.c_str()); // set aside only; the next add replaces a leftover
    TUKLabelType::addLabelTypeArray(mLabelTypes, type); // replaces the type of the same ID
    return status;
}

TUKSTATUS AppSettingManager::closeLabelTypeFiles()
{
    for (const std::shared_ptr<TUKLabelType>& type : mLabelTypes)
        if (type)
            type->closeVQDFile();
    mLabelTypes.clear();
    return TUK_OK;
}

std::vector<unsigned int> AppSettingManager::getLabelTypeIDs() const
{
    std::vector<unsigned int> ids;
    for (const std::shared_ptr<TUKLabelType>& type : mLabelTypes)
        ids.push_back(type ? type->getLabelTypeID() : 0);
    return ids;
}

std::vector<char*> AppSettingManager::getLabelNames() const
{
    std::vector<char*> names;
    for (const std::shared_ptr<TUKLabelType>& type : mLabelTypes)
        names.push_back(type ? type->getTypeName() : nullptr);
    return names;
}
