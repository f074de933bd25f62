// Fuzzes the readers of the settings and recent-list files. The first input byte picks the file, the rest
// is its content, written into a private application-setting folder and read by the settings manager.
// The same content is also read as the key-value store "core.conf" of the private configuration folder.
#include "FuzzInput.h"
#include "core/base/Serializer.h"
#include "core/base/TukUtilities.h"
#include "core/label/AddressProperty.h"
#include "core/label/TextProperty.h"
#include "core/settings/AppSettingManager.h"
#include "core/settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Set once in LLVMFuzzerInitialize, before anything builds a path from it.
std::string gHome;

// Runs at exit; the error_code overload keeps a failed removal from throwing there.
void removeHome()
{
    std::error_code ec;
    std::filesystem::remove_all(gHome, ec);
}

// A failed write must stop the run, or the loaders would read the content left by an earlier
// input.
void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    if (!fuzzinput::writeInput(path, data, size))
        __builtin_trap();
}

// What a reader accepted must be whole: every record writes back into exactly its reported size.
template <typename Record>
void checkWritesBack(const Record& record)
{
    // The first call, with a null buffer, only reports the size; the second fills a buffer of
    // exactly that size, so a record that writes more than it reported overruns the allocation.
    unsigned long size = 0;
    if (record.serialize(nullptr, size) != TUK_OK)
        __builtin_trap();
    std::vector<unsigned char> bytes(size);
    void* buffer = bytes.data();
    if (record.serialize(buffer, size) != TUK_OK)
        __builtin_trap();
}

template <typename Entry>
void checkRecent(const std::vector<Entry>& list)
{
    for (const Entry& entry : list) {
        checkWritesBack(entry);
        unsigned char* pixels = nullptr;
        unsigned int count = 0, width = 0, height = 0;
        PICTURECOLOR layout = PICTURECOLOR_GRAY;
        // Entries without a thumbnail are accepted. Where there is one, reading the last pixel
        // byte tests that count matches the memory behind the pointer.
        if (entry.getThumbnaiData(&pixels, count, width, height, layout) == TUK_OK && count != 0) {
            volatile unsigned char last = pixels[count - 1];
            (void)last;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A writable array, because mkdtemp replaces the X's in place. Without the folder the run
    // aborts rather than touch the user's own settings.
    char pattern[] = "/tmp/varnetta-fuzz-settings-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    gHome = pattern;
    // These must be set before the first input, which creates the settings manager.
    setenv("HOME", gHome.c_str(), 1);
    setenv("XDG_DATA_HOME", (gHome + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (gHome + "/config").c_str(), 1);
    std::filesystem::create_directories(gHome + "/config/Varnetta");
    std::string folder;
    if (!SettingsFile::path("", folder))
        std::abort();
    for (const char* sub : {"Default", "Database", "Recent"})
        std::filesystem::create_directories(folder + "/" + sub);
    // Registered after gHome was constructed, so the handler runs before that string is destroyed.
    std::atexit(removeHome);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Made once and never deleted, so no run writes the settings back.
    static AppSettingManager* manager = AppSettingManager::GetInstance();
    // Seven choices for six files: 0 and 6 both use kApplPref, once through the normal load and
    // once through the restore. A first byte of 13 gives 6.
    const std::uint8_t which = data[0] % 7;
    // The order must match the cases of the switch below, since the same index picks the file
    // written and the loader that reads it.
    static const char* const kFiles[] = {SettingsFile::kApplPref,     SettingsFile::kObjectPref,
                                         SettingsFile::kReturnAddress, SettingsFile::kRecentLabel,
                                         SettingsFile::kRecentFormat,  SettingsFile::kRecentType,
                                         SettingsFile::kApplPref};
    std::string path;
    SettingsFile::path(kFiles[which], path);
    writeFile(path, data + 1, size - 1);

    // The manager lives on between inputs, so each load runs over the state left by earlier ones.
    switch (which) {
    case 0:
        manager->loadApplPref();
        for (const TUKNavigationToolbar& button : *manager->getNavigationToolbarRef())
            checkWritesBack(button);
        // The factory buttons must stay writable as well, whatever the loaded file held.
        for (const TUKNavigationToolbar& button : manager->getNavigationToolbarFactory())
            checkWritesBack(button);
        // No printer info is a valid outcome; when present, it must be a terminated string.
        if (manager->getPrinterInfo() != nullptr)
            (void)std::strlen(manager->getPrinterInfo());
        break;
    case 1:
        manager->loadObjectPref();
        if (manager->getTextPropertyUserSetting() == nullptr || manager->getAddressPropertyFactory() == nullptr)
            __builtin_trap(); // every default record is always present
        break;
    // Nothing is inspected after this load; only a crash or a sanitizer report would stop the run
    // here.
    case 2:
        manager->loadReturnAddress();
        break;
    case 3:
        manager->loadRecentLabel();
        checkRecent(*manager->getRecentLabelRef());
        break;
    case 4:
        manager->loadRecentFormat();
        checkRecent(*manager->getRecentFormatRef());
        break;
    case 5:
        manager->loadRecentType();
        checkRecent(*manager->getRecentTypeRef());
        break;
    case 6: {
        // The restore takes a mutable char pointer to the file's path; path outlives the call.
        char* backup = path.data();
        manager->restoreApplPref(backup);
        break;
    }
    }

    // Built on the first input, when gHome is already filled; at namespace scope it would be made
    // from a still empty gHome.
    static const std::string store = gHome + "/config/Varnetta/core.conf";
    writeFile(store, data + 1, size - 1);
    unsigned long length = 0;
    const std::string value = getRegistoryValue("PrevLaunchVersion", &length);
    // The reported length must equal the string's size, so a count that included a terminator
    // would trap.
    if (length != value.size())
        __builtin_trap();
    return 0;
}
