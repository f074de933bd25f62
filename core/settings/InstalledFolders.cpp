// The installed-resources location: the environment override, the folder beside the running program, the
// configured install prefix, then the build tree's mirror.
#include "core/settings/InstalledFolders.h"

#include "core/files/FileManager.h"
#include "core/settings/BuildFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace installedfolders {

std::string programShareDirectory()
{
    // A program installed with another prefix than the configured one, or moved, finds its own resources.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return {};
    return (program.parent_path().parent_path() / "share" / "varnetta").lexically_normal().string();
}

namespace {

HomeFolders::Judged judgedShare(const char* variable, const std::string& folder)
{
    return HomeFolders::judge(variable, folder, HomeFolders::OthersWrite::Refused);
}

} // namespace

std::string shareDirectory()
{
    // An override is taken even when it names nothing: a test can run without installed resources.
    const char* override = std::getenv("VARNETTA_SHARE_DIR");
    if (override != nullptr && override[0] == '/' && !judgedShare("VARNETTA_SHARE_DIR", override).refused())
        return override;
    const std::string beside = programShareDirectory();
    if (!beside.empty() && FileManager::isDirectory((beside + "/.Varnetta").c_str())
        && !judgedShare(nullptr, beside).refused())
        return beside;
    const std::string installed = buildfolders::installShareDirectory();
    if (FileManager::isDirectory((installed + "/.Varnetta").c_str()) && !judgedShare(nullptr, installed).refused())
        return installed;
    return buildfolders::buildShareDirectory();
}

HomeFolders::Judged shareRefusal()
{
    const char* override = std::getenv("VARNETTA_SHARE_DIR");
    if (override == nullptr || override[0] != '/')
        return {};
    HomeFolders::Judged judged = judgedShare("VARNETTA_SHARE_DIR", override);
    return judged.refused() ? std::move(judged) : HomeFolders::Judged();
}

std::string settingsDirectory()
{
    return shareDirectory() + "/.Varnetta";
}

std::string documentsDirectory()
{
    return shareDirectory() + "/.Documents/Varnetta";
}

std::string userFolderSharedWithInstallation()
{
    std::string settings;
    std::string labels;
    if (!FileManager::getAppSettingDirectory(settings))
        return {};
    const std::string data = std::filesystem::path(settings).parent_path().string();
    const bool hasLabels = FileManager::getLabelDirectory(labels);
    const std::pair<std::string, std::string> pairs[] = {
        {data, shareDirectory()},
        {settings, settingsDirectory()},
        {hasLabels ? labels : std::string(), documentsDirectory()},
    };
    for (const auto& [user, installed] : pairs) {
        // A folder that is not there yet is no folder of the installation's.
        std::error_code ec;
        if (!user.empty() && std::filesystem::equivalent(user, installed, ec) && !ec)
            return user;
    }
    return {};
}

} // namespace installedfolders
