// Which symbolic links the program goes through. A link that belongs to the user the program runs as is followed:
// a settings file kept in a dotfile folder, a Documents folder on another disk, a label the user linked; so is
// root's, which only the system places. A link of any other owner is no file or folder of ours: in a file's place
// the writer replaces the link itself and leaves what it names alone; in a folder's place nothing goes through it
// (FileSystem). That keeps a program run as root in another user's home (as "sudo -E" gives) from writing where
// that user's links point.
#pragma once

#include <string>
#include <sys/types.h>

struct stat;

class LinkRule {
public:
    // Whether the program goes through the link whose own status (lstat) is given.
    static bool follows(const struct stat& link);

    // The uid whose links count as the user's own: the effective user's, unless a test named another.
    static uid_t ownUid();
    // For tests: while it lives, links of uid count as the user's own and the effective user's do not (unless
    // uid is the effective user's), so that a test run by any user can make a link that counts as another's.
    class OwnUidForTests {
    public:
        explicit OwnUidForTests(uid_t uid);
        ~OwnUidForTests();
        OwnUidForTests(const OwnUidForTests&) = delete;
        OwnUidForTests& operator=(const OwnUidForTests&) = delete;
    };

    // The path a writer replaces to write path: path's links followed as FileSystem::writePlace does. Empty, with
    // errno set, when the links go round, one cannot be read or a folder on the way is another user's link.
    static std::string writePath(const std::string& path);

    // True when a write of path replaces a link of another user: what is there is no file of ours, so a reader of a
    // file that the program writes back reads nothing through it.
    static bool replacesLink(const std::string& path);

    // For a writer that makes its file afresh and never through a link (a lock file): removes path when it is a link
    // that writers do not follow, so the file is made in its place. True when a link was removed.
    static bool removeForeignLink(const std::string& path);
};
