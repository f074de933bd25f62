// Home and XDG base folders from the environment and the password database; see HomeFolders.h.
#include "core/files/HomeFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

std::string homeFromPasswordDatabase()
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && isAbsolute(pw.pw_dir))
        return pw.pw_dir;
    return std::string();
}

std::string baseFolder(const char* variable, const char* belowHome)
{
    const char* value = std::getenv(variable);
    if (isAbsolute(value))
        return value;
    std::string home = HomeFolders::home();
    if (home.empty())
        return std::string();
    while (!home.empty() && home.back() == '/')
        home.pop_back();
    return home + "/" + belowHome;
}

// The folder's status, or for a missing one that of the nearest folder on its way that is there; false when the
// way stops for another reason (no permission, a file on the way), which the checks of writing tell.
bool statusOfExistingOrNearest(std::string folder, std::string& found, struct stat& st)
{
    while (::stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT || folder == "/")
            return false;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const std::string::size_type slash = folder.rfind('/');
        folder = slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
    }
    found = folder;
    return true;
}

} // namespace

std::string HomeFolders::home()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return isAbsolute(home) ? std::string(home) : std::string();
    return homeFromPasswordDatabase();
}

std::string HomeFolders::relativeHome()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' && !isAbsolute(home) ? std::string(home) : std::string();
}

std::string HomeFolders::missingHome()
{
    const std::string path = home();
    if (path.empty())
        return path;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? std::string() : path;
}

std::string HomeFolders::configHome()
{
    return baseFolder("XDG_CONFIG_HOME", ".config");
}

std::string HomeFolders::dataHome()
{
    return baseFolder("XDG_DATA_HOME", ".local/share");
}

std::string HomeFolders::cacheHome()
{
    return baseFolder("XDG_CACHE_HOME", ".cache");
}

HomeFolders::ForeignFolder HomeFolders::foreignFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::pair<const char*, std::string> named[] = {
        {"HOME", home()},
        {"XDG_RUNTIME_DIR", isAbsolute(runtime) ? std::string(runtime) : std::string()},
        {"XDG_CONFIG_HOME", configHome()},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_CACHE_HOME", cacheHome()},
    };
    const uid_t self = ::geteuid();
    for (const auto& [variable, folder] : named) {
        std::string found;
        struct stat st {};
        if (!folder.empty() && statusOfExistingOrNearest(folder, found, st) && st.st_uid != self && st.st_uid != 0)
            return {found, variable, st.st_uid};
    }
    return {};
}
