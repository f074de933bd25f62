// Backup and restore of the application-setting folder's parts (package layout in BackupRestore.h).
// A restore unpacks into a private work folder, checks every entry and count, plans every copy, and
// only then replaces files, each in one step.
#include "core/backup/BackupRestore.h"

#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/WorkFolder.h"
#include "core/files/ZipPackage.h"
#include "core/settings/AppSettingManager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr char kMagic[] = "VQBK.";
constexpr std::size_t kCommentSize = 7;
constexpr std::size_t kFolderLimit = 99;
constexpr BACKUPRESTOREFLAGS kAllParts[] = {BACKUPRESTOREFLAGS_TEMPLATE, BACKUPRESTOREFLAGS_DATABASE,
                                            BACKUPRESTOREFLAGS_RETURNADDRESS, BACKUPRESTOREFLAGS_PREFERENCES,
                                            BACKUPRESTOREFLAGS_LABELTYPE};

constexpr const char* kTemplate = "Template";
constexpr const char* kDatabase = "Database";
constexpr const char* kDefault = "Default";
constexpr const char* kPaperType = "PaperType";
constexpr const char* kReturnAddress = "HUXReturnAddress.vqra";
constexpr const char* kApplPref = "HUXApplPref.vqdf";
constexpr const char* kObjectPref = "HUXObjectPref.vqdf";

// What a restore unpacks: a few hundred settings files of moderate size, nothing more.
ZipLimits restoreLimits()
{
    ZipLimits limits;
    limits.maxEntries = 1024;
    limits.maxEntrySize = 64ull << 20;
    limits.maxTotalSize = 512ull << 20;
    limits.maxNameLength = 512;
    limits.maxDepth = 3;
    return limits;
}

bool has(BACKUPRESTOREFLAGS flags, BACKUPRESTOREFLAGS part)
{
    return (flags & part) != 0;
}

// True when the first occurrence of extension in name ends it.
bool entryEndsWith(const std::string& name, const char* extension)
{
    const std::size_t at = name.find(extension);
    return at != std::string::npos && at + std::strlen(extension) == name.size();
}

std::string child(std::string path, const std::string& name)
{
    FileManager::stringByAppendingPathComponent(path, name, true);
    return path;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The visible regular files of a folder whose names accept takes, sorted; symlinks are left out.
template <typename Accept>
std::vector<std::string> filesOf(const std::string& folder, Accept accept)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && accept(name) && isRegularFile(it->path().string()))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isTemplateName(const std::string& name)
{
    return entryEndsWith(name, ".vq");
}

bool isDatabaseName(const std::string& name)
{
    return entryEndsWith(name, ".vqdb");
}

bool isLabelTypeName(const std::string& name)
{
    return entryEndsWith(name, ".vqd");
}

bool appFolder(const char* sub, std::string& out)
{
    if (!FileManager::getAppSettingDirectory(out))
        return false;
    FileManager::stringByAppendingPathComponent(out, sub, true);
    return true;
}

// Copies the chosen files of the application's folder sub into contents/sub, made in the folder held. False when a
// file could not be copied: a package without it must not pass for a backup.
template <typename Accept>
bool copyPart(const OpenFolder& contents, const char* sub, Accept accept, FileReason* why)
{
    std::string from;
    if (!appFolder(sub, from))
        return true;
    FileResult<OpenFolder> to = contents.folder(sub, true);
    if (!to) {
        noteReason(why, to.error());
        return false;
    }
    bool copied = true;
    for (const std::string& name : filesOf(from, accept))
        copied = noteUnlessDone(FileManager::copyInto(child(from, name).c_str(), to.value(), name), why) && copied;
    return copied;
}

// ---- Checking an unpacked package ----

bool allowedInFolder(const std::string& folder, const std::string& name)
{
    if (folder == kTemplate)
        return isTemplateName(name);
    if (folder == kDatabase)
        return isDatabaseName(name) || name == kReturnAddress;
    if (folder == kDefault)
        return name == kApplPref || name == kObjectPref;
    if (folder == kPaperType)
        return isLabelTypeName(name);
    return false;
}

// The visible regular files of a folder held whose names accept takes, sorted; links are left out.
template <typename Accept>
std::vector<std::string> filesOf(const OpenFolder& folder, Accept accept)
{
    std::vector<std::string> names;
    FileResult<std::vector<std::string>> listed = folder.list();
    if (!listed)
        return names;
    for (const std::string& name : listed.value()) {
        auto found = folder.find(name);
        if (name[0] != '.' && accept(name) && found && found.value() == Found::RegularFile)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The unpacked package's part folders, held: what is checked is what is copied, wherever the work folder's path
// leads.
struct Unpacked {
    OpenFolder contents;
    std::optional<OpenFolder> parts[4]; // kTemplate, kDatabase, kDefault, kPaperType, as found

    const OpenFolder* part(const char* name) const
    {
        static const char* const kNames[4] = {kTemplate, kDatabase, kDefault, kPaperType};
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(kNames[i], name) == 0)
                return parts[i] ? &*parts[i] : nullptr;
        return nullptr;
    }
};

// True when the work folder holds "Contents" and below it only the parts' folders with the parts' files; the
// folders are then held in unpacked.
bool checkLayout(const OpenFolder& work, Unpacked& unpacked)
{
    FileResult<std::vector<std::string>> top = work.list();
    if (!top)
        return false;
    for (const std::string& name : top.value()) {
        auto found = work.find(name);
        if (name != "Contents" || !found || found.value() != Found::Folder)
            return false;
    }
    auto contents = work.folder("Contents");
    if (!contents)
        return false;
    unpacked.contents = std::move(contents.value());
    FileResult<std::vector<std::string>> folders = unpacked.contents.list();
    if (!folders)
        return false;
    static const char* const kNames[4] = {kTemplate, kDatabase, kDefault, kPaperType};
    for (const std::string& folder : folders.value()) {
        int index = -1;
        for (int i = 0; i < 4; ++i)
            if (folder == kNames[i])
                index = i;
        auto found = unpacked.contents.find(folder);
        if (index < 0 || !found || found.value() != Found::Folder)
            return false;
        auto opened = unpacked.contents.folder(folder);
        if (!opened)
            return false;
        FileResult<std::vector<std::string>> files = opened->list();
        if (!files)
            return false;
        for (const std::string& name : files.value()) {
            auto file = opened->find(name);
            if (name[0] == '.' || !allowedInFolder(folder, name) || !file || file.value() != Found::RegularFile)
                return false;
        }
        unpacked.parts[index] = std::move(opened.value());
    }
    return true;
}

struct Copy {
    const OpenFolder* folder; // the package's part folder, held
    std::string name;
    std::string to;
    BACKUPRESTOREFLAGS part;
};

struct Plan {
    std::vector<Copy> copies;
    const OpenFolder* applPref = nullptr; // the package's folder of its application preferences, when restored
};

bool isRegularIn(const OpenFolder* folder, const std::string& name)
{
    if (folder == nullptr)
        return false;
    auto found = folder->find(name);
    return found && found.value() == Found::RegularFile;
}

std::vector<std::string> filesIn(const OpenFolder* folder, bool (*accept)(const std::string&))
{
    return folder != nullptr ? filesOf(*folder, accept) : std::vector<std::string>();
}

// True when a file may go to target: nothing there, or a file that overwriting replaces, found through the user's
// own links; a link of another user is replaced itself.
bool targetFree(const std::string& target, unsigned char overwrite, bool& existed)
{
    existed = FileManager::fileExists(target.c_str(), false);
    if (!existed)
        return true;
    auto place = FileSystem::writePlace(target);
    auto found = place ? place->folder.find(place->name) : FileResult<Found>(place.error());
    return overwrite == 1 && found
        && (found.value() == Found::RegularFile || found.value() == Found::ForeignLink);
}

// Every copy of the chosen parts, checked against the limits and the files already there; the
// status the restore stops with when a check fails, before anything has changed.
TUKSTATUS planRestore(const Unpacked& unpacked, BACKUPRESTOREFLAGS flags, unsigned char overwrite, Plan& plan)
{
    bool existed = false;

    if (has(flags, BACKUPRESTOREFLAGS_TEMPLATE)) {
        std::string app;
        if (!appFolder(kTemplate, app))
            return TUK_ERR_RESTORE;
        std::size_t count = FileManager::contentsOfDirectoryAtPath(app.c_str()).size();
        const OpenFolder* from = unpacked.part(kTemplate);
        for (const std::string& name : filesIn(from, isTemplateName)) {
            if (count >= kFolderLimit)
                return TUK_ERR_RESTORE_TOOMANY;
            const std::string to = child(app, name);
            if (!targetFree(to, overwrite, existed))
                return TUK_ERR_RESTORE;
            if (!existed)
                ++count; // replacing a template does not count against the limit
            plan.copies.push_back({from, name, to, BACKUPRESTOREFLAGS_TEMPLATE});
        }
    }

    std::string appDatabase;
    if ((has(flags, BACKUPRESTOREFLAGS_DATABASE) || has(flags, BACKUPRESTOREFLAGS_RETURNADDRESS))
        && !appFolder(kDatabase, appDatabase))
        return TUK_ERR_RESTORE;
    const OpenFolder* packageDatabase = unpacked.part(kDatabase);
    if (has(flags, BACKUPRESTOREFLAGS_DATABASE)) {
        const std::size_t entries = filesIn(packageDatabase, [](const std::string&) { return true; }).size();
        for (const std::string& name : filesIn(packageDatabase, isDatabaseName)) {
            if (entries >= kFolderLimit)
                return TUK_ERR_RESTORE_TOOMANY;
            const std::string to = child(appDatabase, name);
            if (!targetFree(to, overwrite, existed))
                return TUK_ERR_RESTORE;
            plan.copies.push_back({packageDatabase, name, to, BACKUPRESTOREFLAGS_DATABASE});
        }
    }
    if (has(flags, BACKUPRESTOREFLAGS_RETURNADDRESS)) {
        const std::string to = child(appDatabase, kReturnAddress);
        if (!isRegularIn(packageDatabase, kReturnAddress) || !targetFree(to, 1, existed))
            return TUK_ERR_RESTORE;
        plan.copies.push_back({packageDatabase, kReturnAddress, to, BACKUPRESTOREFLAGS_RETURNADDRESS});
    }

    if (has(flags, BACKUPRESTOREFLAGS_PREFERENCES)) {
        std::string app;
        if (!appFolder(kDefault, app))
            return TUK_ERR_RESTORE;
        const OpenFolder* packageDefault = unpacked.part(kDefault);
        const std::string to = child(app, kObjectPref);
        if (!isRegularIn(packageDefault, kObjectPref) || !targetFree(to, 1, existed))
            return TUK_ERR_RESTORE;
        if (isRegularIn(packageDefault, kApplPref))
            plan.applPref = packageDefault;
        plan.copies.push_back({packageDefault, kObjectPref, to, BACKUPRESTOREFLAGS_PREFERENCES});
    }

    if (has(flags, BACKUPRESTOREFLAGS_LABELTYPE)) {
        std::string app;
        if (!appFolder(kPaperType, app))
            return TUK_ERR_RESTORE;
        const OpenFolder* from = unpacked.part(kPaperType);
        for (const std::string& name : filesIn(from, isLabelTypeName)) {
            const std::string to = child(app, name);
            if (!targetFree(to, overwrite, existed))
                return TUK_ERR_RESTORE;
            plan.copies.push_back({from, name, to, BACKUPRESTOREFLAGS_LABELTYPE});
        }
    }
    return TUK_OK;
}

bool makeAppFolder(const char* sub, FileReason* why)
{
    std::string path;
    if (!appFolder(sub, path))
        return false;
    return FileManager::isDirectory(path.c_str()) || noteUnlessDone(FileManager::makeFolder(path.c_str(), true), why);
}

} // namespace

// ---- Backup ----

TUKSTATUS BackupRestore::backupSettingsData(char* const& path, BACKUPRESTOREFLAGS flags, unsigned char const& overwrite,
    FileReason* why)
{
    if (path == nullptr)
        return TUK_ERR_BADARG;
    if (overwrite == 0 && FileManager::fileExists(path, false))
        return TUK_ERR_EXISTS;
    // Without a private work folder the copies would have nowhere safe to go: stop here.
    WorkFolder work;
    if (!work.ok()) {
        noteReason(why, work.failure() ? work.failure()->error : EIO);
        return TUK_ERR_GENERAL;
    }
    // Made, copied into and packed from the work folder held, wherever its path leads now.
    FileResult<OpenFolder> made = work.folder().folder("Contents", true);
    if (!made) {
        noteReason(why, made.error());
        return TUK_ERR_GENERAL;
    }
    const OpenFolder& contents = made.value();

    // A part that cannot be saved or copied fails the backup rather than leaving it stale or short.
    AppSettingManager* settings = AppSettingManager::PeekInstance();
    bool whole = true;
    if (has(flags, BACKUPRESTOREFLAGS_TEMPLATE))
        whole = copyPart(contents, kTemplate, isTemplateName, why) && whole;
    if (has(flags, BACKUPRESTOREFLAGS_DATABASE) || has(flags, BACKUPRESTOREFLAGS_RETURNADDRESS)) {
        FileResult<OpenFolder> database = contents.folder(kDatabase, true);
        if (!database)
            noteReason(why, database.error());
        whole = database.ok() && whole;
        if (has(flags, BACKUPRESTOREFLAGS_DATABASE))
            whole = copyPart(contents, kDatabase, isDatabaseName, why) && whole;
        if (has(flags, BACKUPRESTOREFLAGS_RETURNADDRESS)) {
            if (settings != nullptr)
                whole = settings->saveReturnAddress(why) == TUK_OK && whole;
            whole = copyPart(contents, kDatabase, [](const std::string& name) { return name == kReturnAddress; }, why)
                    && whole;
        }
    }
    if (has(flags, BACKUPRESTOREFLAGS_PREFERENCES)) {
        if (settings != nullptr) {
            whole = settings->saveApplPref(why) == TUK_OK && whole;
            whole = settings->saveObjectPref(why) == TUK_OK && whole;
        }
        whole = copyPart(contents, kDefault,
                    [](const std::string& name) { return name == kApplPref || name == kObjectPref; }, why)
                && whole;
    }
    if (has(flags, BACKUPRESTOREFLAGS_LABELTYPE))
        whole = copyPart(contents, kPaperType, isLabelTypeName, why) && whole;
    if (!whole)
        return TUK_ERR_FILEOPEN;

    const char comment[kCommentSize] = {'V', 'Q', 'B', 'K', '.', static_cast<char>(flags & 0xFF), 0};
    // Built beside path and renamed over it when complete: an old package survives a failure.
    if (ZipPackage::packWithComment(contents, path, comment, kCommentSize, ZipLimits(), why) != TUK_OK)
        return TUK_ERR_FILEOPEN;
    return TUK_OK;
}

// ---- Restore ----

TUKSTATUS BackupRestore::restoreSettingsData(char* const& path, BACKUPRESTOREFLAGS flags, unsigned char const& overwrite,
    std::string* refusedEntry, FileReason* why)
{
    if (path == nullptr || !entryEndsWith(path, ".vqbk"))
        return TUK_ERR_BADARG;
    if (!FileManager::fileExists(path, true))
        return TUK_ERR_NOTFOUND;
    WorkFolder work;
    if (!work.ok()) {
        noteReason(why, work.failure() ? work.failure()->error : EIO);
        return TUK_ERR_RESTORE;
    }
    // Unpacked into, checked and copied from the work folder held, wherever its path leads now.
    Unpacked unpacked;
    if (ZipPackage::unpack(path, work.folder(), restoreLimits(), refusedEntry, why) != TUK_OK
        || !checkLayout(work.folder(), unpacked))
        return TUK_ERR_FILEOPEN;

    bool chosen = false;
    for (BACKUPRESTOREFLAGS part : kAllParts)
        chosen = chosen || has(flags, part);
    if (!chosen)
        return TUK_ERR_RESTORE_NOTHING;

    Plan plan;
    const TUKSTATUS checked = planRestore(unpacked, flags, overwrite, plan);
    if (checked != TUK_OK)
        return checked;

    TUKSTATUS status = TUK_OK;
    if (has(flags, BACKUPRESTOREFLAGS_TEMPLATE) && !makeAppFolder(kTemplate, why))
        status = TUK_ERR_RESTORE;
    if ((has(flags, BACKUPRESTOREFLAGS_DATABASE) || has(flags, BACKUPRESTOREFLAGS_RETURNADDRESS))
        && !makeAppFolder(kDatabase, why))
        status = TUK_ERR_RESTORE;
    if (has(flags, BACKUPRESTOREFLAGS_PREFERENCES) && !makeAppFolder(kDefault, why))
        status = TUK_ERR_RESTORE;
    if (has(flags, BACKUPRESTOREFLAGS_LABELTYPE) && !makeAppFolder(kPaperType, why))
        status = TUK_ERR_RESTORE;
    if (status != TUK_OK)
        return status;

    // The settings in memory are reloaded for every part that changed, even when a later copy fails,
    // so that quitting never writes the old settings over restored files.
    std::uint32_t changed = 0;
    if (has(flags, BACKUPRESTOREFLAGS_PREFERENCES) && plan.applPref != nullptr) {
        if (AppSettingManager* settings = AppSettingManager::PeekInstance()) {
            // Read in the work folder held, wherever its path leads now. Restored in memory but not on disk is a
            // failure to report, not a success.
            if (settings->restoreApplPref(*plan.applPref, kApplPref) == TUK_OK && settings->saveApplPref(why) != TUK_OK)
                status = TUK_ERR_RESTORE;
        }
    }
    for (Copy& copy : plan.copies) {
        if (!noteUnlessDone(FileManager::replace(*copy.folder, copy.name, copy.to.c_str()), why)) {
            status = TUK_ERR_RESTORE;
            break;
        }
        changed |= copy.part;
    }
    if (status == TUK_OK)
        changed = flags;
    loadRestoreFile(static_cast<BACKUPRESTOREFLAGS>(changed));
    return status;
}

TUKSTATUS BackupRestore::restoreFile(std::string& from, std::string& to, unsigned char const& overwrite,
    FileReason* why)
{
    if (!FileManager::fileExists(from.c_str(), true))
        return TUK_ERR_NOTFOUND;
    if (FileManager::fileExists(to.c_str(), false) && overwrite != 1)
        return TUK_ERR_EXISTS;
    // One step: the old file stays whole until the new one is complete.
    return noteUnlessDone(FileManager::replace(from.c_str(), to.c_str()), why) ? TUK_OK : TUK_ERR_NOTFOUND;
}

TUKSTATUS BackupRestore::loadRestoreFile(BACKUPRESTOREFLAGS flags)
{
    AppSettingManager* settings = AppSettingManager::PeekInstance();
    if (settings == nullptr)
        return TUK_OK;
    if (has(flags, BACKUPRESTOREFLAGS_TEMPLATE))
        settings->updateTemplateLabelList();
    if (has(flags, BACKUPRESTOREFLAGS_DATABASE)) {
        settings->loadDefaultGeneral();
        settings->loadDefaultAddress();
    }
    if (has(flags, BACKUPRESTOREFLAGS_RETURNADDRESS))
        settings->loadReturnAddress();
    if (has(flags, BACKUPRESTOREFLAGS_PREFERENCES)) {
        settings->loadApplPref();
        settings->loadObjectPref();
    }
    if (has(flags, BACKUPRESTOREFLAGS_LABELTYPE))
        settings->loadLabelTypeFiles();
    return TUK_OK;
}

// ---- Package comment ----

int BackupRestore::getBackupFlags(char* const& path, FileReason* why)
{
    if (path == nullptr)
        return 0;
    char comment[kCommentSize + 1] = {};
    if (ZipPackage::readComment(path, comment, static_cast<int>(kCommentSize), why) != TUK_OK)
        return 0;
    if (std::memcmp(comment, kMagic, 5) != 0)
        return 0;
    return static_cast<unsigned char>(comment[5]);
}

int BackupRestore::isBackupFlagON(char* const& path, BACKUPRESTOREFLAGS flag)
{
    return (getBackupFlags(path) & static_cast<int>(flag)) != 0 ? 1 : 0;
}

// ---- Paths ----

TUKSTATUS BackupRestore::getVqbkContentsDirectory(std::string& out, std::string const& work)
{
    out += work + "/Contents";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkTemplateDirectory(std::string& out, std::string const& work)
{
    out += work + "/Contents/Template";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkDatabaseDirectory(std::string& out, std::string const& work)
{
    out += work + "/Contents/Database";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkDefaultDirectory(std::string& out, std::string const& work)
{
    out += work + "/Contents/Default";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkLabelTypeDirectory(std::string& out, std::string const& work)
{
    out += work + "/Contents/PaperType";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkReturnAddressFilePath(std::string& out, std::string const& work)
{
    out += work + "/Contents/Database/HUXReturnAddress.vqra";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkApplPrefFilePath(std::string& out, std::string const& work)
{
    out += work + "/Contents/Default/HUXApplPref.vqdf";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkObjectPrefFilePath(std::string& out, std::string const& work)
{
    out += work + "/Contents/Default/HUXObjectPref.vqdf";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkGeneralFilePath(std::string& out, std::string const& work)
{
    out += work + "/Contents/Database/HUXDefaultGeneral.vqdb";
    return TUK_OK;
}

TUKSTATUS BackupRestore::getVqbkAddressFilePath(std::string& out, std::string const& work)
{
    out += work + "/Contents/Database/HUXDefaultAddress.vqdb";
    return TUK_OK;
}

namespace {

TUKSTATUS appendApp(std::string& out, const char* relative)
{
    std::string folder;
    if (FileManager::getAppSettingDirectory(folder))
        out += folder + "/" + relative;
    return TUK_OK;
}

} // namespace

TUKSTATUS BackupRestore::getAppTemplateDirectory(std::string& out)
{
    return appendApp(out, "Template");
}

TUKSTATUS BackupRestore::getAppDatabaseDirectory(std::string& out)
{
    return appendApp(out, "Database");
}

TUKSTATUS BackupRestore::getAppDefaultDirectory(std::string& out)
{
    return appendApp(out, "Default");
}

TUKSTATUS BackupRestore::getAppLabelTypeDirectory(std::string& out)
{
    return appendApp(out, "PaperType");
}

TUKSTATUS BackupRestore::getAppReturnAddressFilePath(std::string& out)
{
    return appendApp(out, "Database/HUXReturnAddress.vqra");
}

TUKSTATUS BackupRestore::getAppApplPrefFilePath(std::string& out)
{
    return appendApp(out, "Default/HUXApplPref.vqdf");
}

TUKSTATUS BackupRestore::getAppObjectPrefFilePath(std::string& out)
{
    return appendApp(out, "Default/HUXObjectPref.vqdf");
}

TUKSTATUS BackupRestore::getAppGeneralFilePath(std::string& out)
{
    return appendApp(out, "Database/HUXDefaultGeneral.vqdb");
}

TUKSTATUS BackupRestore::getAppAddressFilePath(std::string& out)
{
    return appendApp(out, "Database/HUXDefaultAddress.vqdb");
}
