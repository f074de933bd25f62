// The installed-resources location from the environment override or the build's compile definitions.
#include "core/settings/InstalledFolders.h"

#include "core/files/FileManager.h"

#include <cstdlib>

#ifndef VARNETTA_CORE_SHARE_DIR_BUILD
#error "VARNETTA_CORE_SHARE_DIR_BUILD must be defined by the build"
#endif
#ifndef VARNETTA_CORE_SHARE_DIR_INSTALL
#error "VARNETTA_CORE_SHARE_DIR_INSTALL must be defined by the build"
#endif

namespace installedfolders {

std::string shareDirectory()
{
    // An override is taken even when it names nothing: a test can run without installed resources.
    const char* override = std::getenv("VARNETTA_SHARE_DIR");
    if (override != nullptr && override[0] == '/')
        return override;
    if (FileManager::isDirectory(VARNETTA_CORE_SHARE_DIR_INSTALL "/.Varnetta"))
        return VARNETTA_CORE_SHARE_DIR_INSTALL;
    return VARNETTA_CORE_SHARE_DIR_BUILD;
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
