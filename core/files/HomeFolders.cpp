// Home and XDG base folders from the environment and the password database, and the judge of every folder the
// environment names; see HomeFolders.h.
#include "core/files/HomeFolders.h"

#include "core/files/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

std::vector<std::string> namesOf(const std::string& path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Why the held folder may not be used, from its descriptor: another owner than the effective user and root, or
// others' write where it is refused, unless the folder is root's and sticky (as /tmp), where no one removes or
// renames what another made.
HomeFolders::Refusal judgeHeld(const OpenFolder& folder, bool refuseOthersWrite, struct stat& st, int& error)
{
    if (::fstat(folder.fd(), &st) != 0) {
        error = errno;
        return HomeFolders::Refusal::Unreachable;
    }
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return HomeFolders::Refusal::Foreign;
    if (refuseOthersWrite && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(st.st_uid == 0 && (st.st_mode & S_ISVTX)))
        return HomeFolders::Refusal::OpenToOthers;
    return HomeFolders::Refusal::None;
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

std::string HomeFolders::userDir(const char* key, const char* fallback)
{
    const std::string home = HomeFolders::home();
    if (home.empty())
        return home;
    std::string text;
    if (!RegularFile::readWhole((configHome() + "/user-dirs.dirs").c_str(), 1 << 20, text))
        text.clear();
    std::istringstream in(text);
    std::string line;
    const std::string prefix = std::string(key) + "=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.compare(0, 6, "$HOME/") == 0 && value.size() > 6)
            return home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return home + "/" + fallback;
}

HomeFolders::Judged HomeFolders::judge(const char* variable, const std::string& path, OthersWrite others)
{
    Judged judged;
    judged.variable = variable;
    judged.path = path;
    const auto refuse = [&judged](Refusal why, std::string folder, int error = 0, uid_t owner = 0) {
        judged.refusal = why;
        judged.folder = std::move(folder);
        judged.error = error;
        judged.owner = owner;
        judged.held = OpenFolder();
        judged.missing.clear();
        return std::move(judged);
    };
    if (!isAbsolute(path.c_str()))
        return refuse(Refusal::Unreachable, path, EINVAL);
    // The text is judged first: a ".." would take the walk up from wherever the names before it led, which their
    // text does not tell, and a path the system does not take would fail half-way.
    const std::vector<std::string> names = namesOf(path);
    for (const std::string& name : names)
        if (name == "." || name == "..")
            return refuse(Refusal::DotName, path);
    if (path.size() >= PATH_MAX)
        return refuse(Refusal::TooLong, path, ENAMETOOLONG);
    for (const std::string& name : names)
        if (name.size() > NAME_MAX)
            return refuse(Refusal::TooLong, path, ENAMETOOLONG);

    auto start = FileSystem::openFolder("/");
    if (!start)
        return refuse(Refusal::Unreachable, start.error().path, start.error().error);
    OpenFolder held = std::move(start.value());
    const bool asRoot = ::geteuid() == 0;
    const bool refuseOthersWrite = asRoot || others == OthersWrite::Refused;
    struct stat st {};
    int error = 0;
    std::size_t reached = 0;
    for (; reached < names.size(); ++reached) {
        // Run as root, a folder on the way that another user may change could be renamed away and another put in
        // its place between this judgement and a later use of the path.
        if (asRoot)
            if (const Refusal why = judgeHeld(held, true, st, error); why != Refusal::None)
                return refuse(why, held.path(), error, st.st_uid);
        auto next = held.folder(names[reached]);
        if (!next) {
            const FileError& failed = next.error();
            // Only the name itself missing is a folder still to be made; a link of the user's that leads nowhere
            // stops the way as any other failure does. A file in a folder's place takes no folder: nothing can be
            // made there, and the check of writing names it as the folder that cannot be made.
            struct stat there {};
            if ((failed.error == ENOENT
                    && ::fstatat(held.fd(), names[reached].c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
                || (failed.error == ENOTDIR && failed.path == held.pathOf(names[reached])))
                break;
            return refuse(Refusal::Unreachable, failed.path, failed.error);
        }
        held = std::move(next.value());
    }
    if (const Refusal why = judgeHeld(held, refuseOthersWrite, st, error); why != Refusal::None)
        return refuse(why, held.path(), error, st.st_uid);
    for (std::size_t i = reached; i < names.size(); ++i)
        judged.missing += (judged.missing.empty() ? "" : "/") + names[i];
    judged.isPrivate = reached == names.size() && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
    judged.folder = held.path();
    judged.held = std::move(held);
    return judged;
}

HomeFolders::Judged HomeFolders::refusedFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temp = std::getenv("TMPDIR");
    const std::pair<const char*, std::string> named[] = {
        {"HOME", home()},
        {"XDG_RUNTIME_DIR", isAbsolute(runtime) ? std::string(runtime) : std::string()},
        {"XDG_CONFIG_HOME", configHome()},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_CACHE_HOME", cacheHome()},
        {"TMPDIR", isAbsolute(temp) ? std::string(temp) : std::string()},
    };
    for (const auto& [variable, folder] : named) {
        if (folder.empty())
            continue;
        Judged judged = judge(variable, folder);
        // A runtime folder others may write in is passed over, as any runtime folder not the user's own and
        // private is: nothing is read or made there, so it need not stop the start.
        const bool passedOver = judged.refusal == Refusal::OpenToOthers && std::string(variable) == "XDG_RUNTIME_DIR";
        if (judged.refused() && !passedOver)
            return judged;
    }
    // Read from the config folder, judged above.
    if (const std::string documents = userDir("XDG_DOCUMENTS_DIR", "Documents"); !documents.empty())
        if (Judged judged = judge("XDG_DOCUMENTS_DIR", documents); judged.refused())
            return judged;
    return {};
}

std::string HomeFolders::privateRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!isAbsolute(runtime))
        return std::string();
    const Judged judged = judge("XDG_RUNTIME_DIR", runtime);
    return judged.exists() && judged.isPrivate ? judged.path : std::string();
}

std::string HomeFolders::judgedTempFolder()
{
    const char* temp = std::getenv("TMPDIR");
    if (!isAbsolute(temp))
        return std::string();
    const Judged judged = judge("TMPDIR", temp);
    return judged.exists() ? judged.path : std::string();
}

std::vector<HomeFolders::Judged> HomeFolders::temporaryBases()
{
    std::vector<Judged> bases;
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* value = std::getenv(variable); isAbsolute(value))
            bases.push_back(judge(variable, value));
    bases.push_back(judge(nullptr, "/tmp"));
    return bases;
}

bool HomeFolders::takesWorkFolder(const Judged& base)
{
    const bool runtime = base.variable != nullptr && std::string(base.variable) == "XDG_RUNTIME_DIR";
    return base.exists() && (!runtime || base.isPrivate);
}
