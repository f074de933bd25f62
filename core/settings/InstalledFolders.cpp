// The installed-resources location: the environment override, the folder beside the running program, the
// configured install prefix, then the build tree's mirror.
#include "core/settings/InstalledFolders.h"

#include "core/files/FileManager.h"
#include "core/settings/BuildFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace installedfolders {

std::string programShareDirectory()
{
    // A program installed with another prefix than the configured one, or moved, finds its own resources.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return {};
    return (program.parent_path().parent_path() / "share" / "Varnetta").lexically_normal().string();
}

std::string shareDirectory()
{
    // An override is taken even when it names nothing: a test can run without installed resources.
    const char* override = std::getenv("VARNETTA_SHARE_DIR");
    if (override != nullptr && override[0] == '/')
        return override;
    const std::string beside = programShareDirectory();
    if (!beside.empty() && FileManager::isDirectory((beside + "/.Varnetta").c_str()))
        return beside;
    const std::string installed = buildfolders::installShareDirectory();
    if (FileManager::isDirectory((installed + "/.Varnetta").c_str()))
        return installed;
    return buildfolders::buildShareDirectory();
}

std::string settingsDirectory()
{
    return shareDirectory() + "/.Varnetta";
}

std::string documentsDirectory()
{
    return shareDirectory() + "/.Documents/Varnetta";
}

} // namespace installedfolders
