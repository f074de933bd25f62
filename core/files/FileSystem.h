// The one way to the disk for what the program makes, replaces and removes. A path's folders are opened one by
// one from its start, never following a link on the way (O_NOFOLLOW), and a link is gone through only where
// LinkRule allows it; everything is then made, renamed and removed relative to the folder so opened, so a folder
// swapped for a link between a check and a write cannot lead the write elsewhere.
#pragma once

#include "core/files/FileResult.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

struct stat;

// What a name in a folder is, its links not followed.
enum class Found {
    Missing,
    RegularFile,
    Folder,
    OwnLink,     // a link writers go through (LinkRule)
    ForeignLink, // a link of another user: not gone through, at most replaced itself
    NotAFile,    // a FIFO, device or socket
};

// A folder reached under the rule, held open (an O_PATH descriptor); what it does is relative to it.
class OpenFolder {
public:
    OpenFolder() = default;
    OpenFolder(int fd, std::string path) : mFd(fd), mPath(std::move(path)) {}
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int fd() const { return mFd; }
    // The folder's path with the links on the way followed: the folder that refuses when a write in it fails.
    const std::string& path() const { return mPath; }
    std::string pathOf(const std::string& name) const;

    // What name is here, with its own status when st is given.
    FileResult<Found> find(const std::string& name, struct stat* st = nullptr) const;
    // The folder name here (a link to one followed by the rule); made, with mode before the umask, when
    // missing and make is set.
    FileResult<OpenFolder> folder(const std::string& name, bool make = false, mode_t mode = 0777) const;
    // A new file here (O_CREAT | O_EXCL | O_NOFOLLOW with flags): its descriptor, the caller's to close.
    FileResult<int> createFile(const std::string& name, int flags, mode_t mode) const;
    // The regular file name here opened to read, never through a link and never waiting on a FIFO: its descriptor,
    // the caller's to close; FileReason::kNotRegularFile for anything but a regular file.
    FileResult<int> openFile(const std::string& name, struct stat* st = nullptr) const;
    // The whole regular file name here (as openFile opens it), at most maxBytes: EFBIG when it is larger.
    FileStatus readWhole(const std::string& name, std::size_t maxBytes, std::string& out) const;
    // The names in this folder, "." and ".." left out, in no order.
    FileResult<std::vector<std::string>> list() const;
    // A new file name here (as createFile makes it) holding size bytes of data, written and closed with their
    // failures told; a file left part-written is removed.
    FileStatus writeNewFile(const std::string& name, const void* data, std::size_t size, mode_t mode = 0666) const;
    // A new folder here; EEXIST when anything is there.
    FileStatus makeFolder(const std::string& name, mode_t mode) const;
    // A new link here naming text.
    FileStatus makeLink(const std::string& name, const std::string& text) const;
    // Renames name here to toName in the folder to; with noReplace, EEXIST when anything is there.
    FileStatus rename(const std::string& name, const OpenFolder& to, const std::string& toName,
        bool noReplace = false) const;
    // Removes name here: a file or a link (never what it names), or a folder with everything in it, no link in
    // it followed, on this folder's mount only: a folder where anything is mounted (a disk, or a bind mount of a
    // folder of this very disk), at name or below it, is neither entered nor removed, and the removal fails with
    // EXDEV and that folder's path.
    FileStatus remove(const std::string& name) const;
    // A descriptor to read the folder's entries or sync it (O_RDONLY), the caller's to close; -1 with errno set.
    int openForListing() const;
    // Makes the folder's entries durable; best effort.
    void sync() const;

private:
    int mFd = -1;
    std::string mPath;
};

// A path's last name in its opened folder: where a writer creates, replaces or removes.
struct FilePlace {
    OpenFolder folder;
    std::string name;
    std::string path() const { return folder.pathOf(name); }
};

class FileSystem {
public:
    // The folder at path, every name on the way checked by the rule; made with its missing parents (mode before
    // the umask) when make is set. Only names of path itself are made, never where a link leads.
    static FileResult<OpenFolder> openFolder(const std::string& path, bool make = false, mode_t mode = 0777);
    // path's folder opened and its last name, as it stands: a link there is the link itself.
    static FileResult<FilePlace> placeOf(const std::string& path);
    // Where a write of path goes: a link at the last name that the rule follows is followed (a relative one from
    // its own folder), to the first name that is no such link; a link of another user is that name, to be
    // replaced itself. ELOOP when the links go round.
    static FileResult<FilePlace> writePlace(const std::string& path);
    // What is at path, its last name not followed.
    static FileResult<Found> find(const std::string& path, struct stat* st = nullptr);
    // Removes what is at path (a folder with all in it), never through a link and never into another mount
    // (OpenFolder::remove); ENOENT when nothing is there.
    static FileStatus remove(const std::string& path);
    // Renames from to to, both by their own last names.
    static FileStatus rename(const std::string& from, const std::string& to, bool noReplace = false);
    // The first link on path's way, the last name included, that the rule does not follow; empty when there is
    // none, or when the way stops before one for another reason.
    static std::string firstForeignLink(const std::string& path);
};
