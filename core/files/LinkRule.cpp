// The links the program goes through; see LinkRule.h.
#include "core/files/LinkRule.h"

#include "core/files/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// -1: the effective user's.
std::atomic<long long> gOwnUidForTests{-1};

} // namespace

uid_t LinkRule::ownUid()
{
    // Read once, so the test and the cast see the same value; long long holds any uid beside the
    // -1 mark.
    const long long uid = gOwnUidForTests.load();
    return uid < 0 ? ::geteuid() : static_cast<uid_t>(uid);
}

LinkRule::OwnUidForTests::OwnUidForTests(uid_t uid)
{
    gOwnUidForTests.store(static_cast<long long>(uid));
}

LinkRule::OwnUidForTests::~OwnUidForTests()
{
    // Goes back to -1, not to an earlier uid, so two of these must not overlap.
    gOwnUidForTests.store(-1);
}

bool LinkRule::follows(const struct stat& link)
{
    return link.st_uid == ownUid() || link.st_uid == 0;
}

std::string LinkRule::writePath(const std::string& path)
{
    auto place = FileSystem::writePlace(path);
    if (!place) {
        // Callers read errno after the empty path: a positive reason such as EACCES passes
        // unchanged, zero or a negative one becomes ELOOP.
        errno = place.error().error > 0 ? place.error().error : ELOOP;
        return std::string();
    }
    return place->path();
}

bool LinkRule::removeForeignLink(const std::string& path)
{
    auto place = FileSystem::placeOf(path);
    if (!place)
        return false;
    auto found = place->folder.find(place->name);
    // Removed by name relative to the held folder, so the path is not walked again; flag 0 never
    // removes a directory.
    return found && found.value() == Found::ForeignLink && ::unlinkat(place->folder.fd(), place->name.c_str(), 0) == 0;
}

bool LinkRule::replacesLink(const std::string& path)
{
    // The user's own links are followed first, so one that ends at a foreign link counts too.
    auto place = FileSystem::writePlace(path);
    if (!place)
        return false;
    auto found = place->folder.find(place->name);
    return found && found.value() == Found::ForeignLink;
}
