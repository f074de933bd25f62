// Fuzzes the restore of a ".vqbk" backup package into a private home with a live settings manager, which
// reloads whatever was restored. Nothing may be written outside the application-setting folder, no work
// folder may stay behind, and the manager's lists must stay usable.
#include "core/backup/BackupRestore.h"
#include "core/files/AtomicFile.h"
#include "core/files/WorkFolder.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string gHome;
std::string gSettings;

void removeHome()
{
    AppSettingManager::DeleteInstance();
    std::error_code ec;
    fs::remove_all(gHome, ec);
}

std::size_t countEntries(const std::string& folder, bool recursive)
{
    std::size_t n = 0;
    std::error_code ec;
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            ++n;
    } else {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            ++n;
    }
    return n;
}

std::size_t workRootEntries()
{
    std::string root;
    if (WorkFolder::rootPath(root) != TUK_OK)
        __builtin_trap();
    return countEntries(root, false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (fs::temp_directory_path() / "varnetta-fuzz-vqbk-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    gHome = pattern;
    ::setenv("HOME", gHome.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (gHome + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (gHome + "/config").c_str(), 1);
    // No installed resources: the package is all there is.
    ::setenv("VARNETTA_SHARE_DIR", (gHome + "/no-installation").c_str(), 1);
    gSettings = gHome + "/data/Varnetta/.Varnetta";
    std::atexit(removeHome);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made once; its quit never runs during the fuzzing, so no settings are written back between inputs.
    static AppSettingManager* manager = AppSettingManager::GetInstance();
    if (manager == nullptr)
        __builtin_trap();
    const std::string package = gHome + "/package.vqbk";
    if (AtomicFile::writeWhole(package.c_str(), data, size) != TUK_OK)
        __builtin_trap();
    const std::size_t rootBefore = workRootEntries();
    const std::size_t typesBefore = manager->getTUKLabelTypeRef()->size();
    const std::size_t homeBefore = countEntries(gHome, false);

    std::string path = package;
    char* pathText = path.data();
    (void)BackupRestore::getBackupFlags(pathText);
    (void)BackupRestore::restoreSettingsData(pathText, static_cast<BACKUPRESTOREFLAGS>(31), 1);

    // What the reload read must hold together.
    for (const auto& type : *manager->getTUKLabelTypeRef())
        if (type == nullptr || type->getLabelTypeID() < 10000 || type->getLabelTypeID() > 99999)
            __builtin_trap();
    (void)manager->getLabelNames();
    if (manager->getTextPropertyUserSetting() == nullptr || manager->getLabelPropertyFactory() == nullptr)
        __builtin_trap();

    // Each loaded label type keeps its unpacked folder; any other folder is a leftover.
    if (workRootEntries() != rootBefore - typesBefore + manager->getTUKLabelTypeRef()->size())
        __builtin_trap();
    if (countEntries(gHome, false) != homeBefore)
        __builtin_trap(); // something was written beside the settings

    // The next input starts from empty part folders.
    std::error_code ec;
    for (const char* sub : {"Template", "Database", "Default", "PaperType"}) {
        fs::remove_all(gSettings + "/" + sub, ec);
        fs::create_directories(gSettings + "/" + sub, ec);
    }
    manager->loadLabelTypeFiles();
    return 0;
}
