// Home and XDG base folders from the environment and the password database; see HomeFolders.h.
#include "core/files/HomeFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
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

} // namespace

std::string HomeFolders::home()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return isAbsolute(home) ? std::string(home) : homeFromPasswordDatabase();
    return homeFromPasswordDatabase();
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
