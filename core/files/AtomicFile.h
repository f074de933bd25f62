// Atomic replacement of a file: everything is written to a temporary file beside the target,
// which is flushed, fsync'ed and renamed over the target only by commit(). Until then, and
// after any failure, the old target is untouched. New files get the mode the umask allows; a replaced file keeps
// its permission bits, group and (where we may set it) owner. A target that is a link of the user's own stays one:
// the file it finally names is replaced, from a temporary file in that file's folder. A link of another owner is
// replaced itself and what it names is left alone (LinkRule). The folders on the way are walked and written in by
// FileSystem: another user's link in a folder's place stops the write, which says where.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/FileSystem.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/types.h>

class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile(); // aborts when not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; TUK_ERR_FILEOPEN when the folder does not take it.
    [[nodiscard]] TUKSTATUS open();
    // A read/write stdio stream on the temporary file (null before open and after commit/abort).
    FILE* file() const { return file_; }
    // The temporary file's descriptor, for metadata calls such as futimens; -1 when closed.
    int fd() const { return fd_; }
    const std::string& targetPath() const { return target_; }
    const std::string& tempPath() const { return temp_; }
    // Why the first failure happened and where: the folder that refused (the one a link led to, not the named
    // file's, where they differ) or the name on the way that stopped the walk. Nothing when none.
    const std::optional<FileError>& failure() const { return failure_; }
    // The folder of that failure a message names: the one a link led to out of the named file's folder, or the link
    // of another user that stopped the way; empty when it is the named file's own folder.
    const std::string& refusingFolder() const { return refusingFolder_; }

    // Checked write of a buffer through the stream; TUK_ERR_WRITE when short.
    [[nodiscard]] TUKSTATUS write(const void* data, std::size_t size);
    // Flush, close, fsync and rename over the target; on failure the temporary file is removed,
    // the target keeps its old content and TUK_ERR_WRITE is returned.
    [[nodiscard]] TUKSTATUS commit();
    // Drops the temporary file; the target is untouched.
    void abort();

    // Removes the temporary files in folder that saves killed mid-way left: ours, and no writer holds them.
    // Returns how many were removed.
    static int removeLeftovers(const std::string& folder);
    // The same for the temporary files of one target.
    static int removeLeftoversOf(const std::string& targetPath);

    // Replaces the file at path with the bytes given; the first failure's reason and place.
    static FileStatus replaceWhole(const std::string& path, const void* data, std::size_t size);
    // The same as a status alone, for callers that give no reason.
    [[nodiscard]] static TUKSTATUS writeWhole(const char* path, const void* data, std::size_t size);

private:
    // Keeps the first failure: error at the target's folder, or what stopped the walk to it.
    void noteFailure(int error);
    void noteFailure(const FileError& error, bool atFolder = false);
    static ssize_t cookieRead(void* cookie, char* buffer, std::size_t size);
    static ssize_t cookieWrite(void* cookie, const char* buffer, std::size_t size);
    static int cookieSeek(void* cookie, off64_t* offset, int whence);
    static int cookieClose(void* cookie);

    std::string target_;
    FilePlace place_; // where target_ is written, its links followed by the rule; set by open()
    std::string namedFolder_; // the folder target_ names, its links followed
    std::string tempName_;
    std::string temp_;
    std::optional<FileError> failure_;
    std::string refusingFolder_;
    int fd_ = -1;
    FILE* file_ = nullptr;
    bool writeFailed_ = false;
};
