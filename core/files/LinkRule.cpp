// The links writers follow; see LinkRule.h.
#include "core/files/LinkRule.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

bool LinkRule::follows(const struct stat& link)
{
    return link.st_uid == ::geteuid();
}

std::string LinkRule::writePath(const std::string& path)
{
    constexpr int kMaxLinks = 40; // as the system's own limit
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || !follows(st))
            return current;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            if (n >= 0)
                errno = ENAMETOOLONG;
            return std::string();
        }
        link.resize(static_cast<std::size_t>(n));
        if (link[0] == '/') {
            current = link;
        } else {
            const std::size_t slash = current.find_last_of('/');
            const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
            current = (folder == "/" ? folder : folder + "/") + link;
        }
    }
    errno = ELOOP;
    return std::string();
}

bool LinkRule::removeForeignLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !follows(st) && ::unlink(path.c_str()) == 0;
}

bool LinkRule::replacesLink(const std::string& path)
{
    const std::string at = writePath(path);
    struct stat st {};
    return !at.empty() && ::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
