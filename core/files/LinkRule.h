// Which symbolic links a writer goes through. A link that belongs to the user the program runs as is followed: a
// settings file kept in a dotfile folder, a label the user linked. A link of any other owner is no file of ours:
// the writer replaces the link itself and leaves what it names alone. That is the rule the kernel applies to links
// in shared folders, and it keeps a program run as root in another user's home (as "sudo -E" gives) from
// overwriting a file that user's link points at.
#pragma once

#include <string>

struct stat;

class LinkRule {
public:
    // Whether writers go through the link whose own status (lstat) is given.
    static bool follows(const struct stat& link);

    // The path a writer replaces to write path: path's links followed, a relative one from its own folder, as long
    // as each is one that writers follow; the first that is not is the path returned, to be replaced itself. path
    // itself when it is no link. Empty, with errno set, when the links go round or one cannot be read.
    static std::string writePath(const std::string& path);

    // True when a write of path replaces a link of another user: what is there is no file of ours, so a reader of a
    // file that the program writes back reads nothing through it.
    static bool replacesLink(const std::string& path);

    // For a writer that makes its file afresh and never through a link (a lock file): removes path when it is a link
    // that writers do not follow, so the file is made in its place. True when a link was removed.
    static bool removeForeignLink(const std::string& path);
};
