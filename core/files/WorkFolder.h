// The private temporary work folder of this process and the fresh subfolders made in it.
// The root is made once as mkdtemp makes it (mode 0700) in the runtime folder the XDG rules take, a $TMPDIR that
// passes the judgement of HomeFolders, or /tmp, and
// checked to be a real folder owned by us; its process holds a lock on a file in it while it runs, and a
// base folder that takes no file (read-only, full) is passed over. Each WorkFolder is a new unique subfolder that is
// removed with everything in it when the object goes away.
// The base folder may be another user's (the superuser run with a user's environment): that user can rename the
// root away and put anything in its place. So the root and each subfolder are held open from their creation, what
// is made in them is made relative to them, and a folder is removed by its name only while that name is still
// the folder held; one renamed away is emptied where it went, and what took its name is left alone.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/FileSystem.h"

#include <functional>
#include <optional>
#include <string>

class WorkFolder {
public:
    // Makes a fresh subfolder of the private root; check status() before use.
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    WorkFolder(WorkFolder&& other) noexcept;
    WorkFolder& operator=(WorkFolder&& other) noexcept;

    TUKSTATUS status() const { return status_; }
    bool ok() const { return status_ == TUK_OK; }
    // Its path as made, for messages and for the names of what is packed from it; what is done in it goes through
    // folder(), since the path may lead elsewhere by now.
    const std::string& path() const { return path_; }
    // The subfolder, held open since it was made: what is made, read and removed in it goes relative to it.
    const OpenFolder& folder() const { return folder_; }
    // Why it was not made, as the failing call said it, and where; nothing when it was.
    const std::optional<FileError>& failure() const { return failure_; }

    // The private root of this process, made on first use; when no base folder takes it, the first refusal met
    // (a base folder that cannot be written, a full disk, a made folder that fails the ownership checks: EPERM).
    // A root whose path no longer leads to it is left, and a new one made.
    static FileResult<std::string> rootPath();
    // The same, TUK_ERR_FILEOPEN when it fails.
    static TUKSTATUS rootPath(std::string& path);
    // The same root, held open: a descriptor of its own in folder.
    static FileStatus rootFolder(OpenFolder& folder);
    // Removes the roots that processes of ours left when they were killed: folders named as ours, owned by
    // us, whose owner lock no running process holds. Returns how many were removed.
    static int removeLeftovers();
    // The same in one base folder only.
    static int removeLeftoversIn(const std::string& base);
    // The system temporary folder: $TMPDIR when it names a folder, else /tmp.
    static std::string systemTempFolder();

    // For tests: while it lives, every WorkFolder made is handed to the function once it is made, before its maker
    // uses it, so that a test can rename it away and put another folder or a link at its path.
    class AfterMakeForTests {
    public:
        explicit AfterMakeForTests(std::function<void(const WorkFolder&)> call);
        ~AfterMakeForTests();
        AfterMakeForTests(const AfterMakeForTests&) = delete;
        AfterMakeForTests& operator=(const AfterMakeForTests&) = delete;
    };

private:
    void remove();

    std::string path_;
    std::string name_;  // its name in the root
    OpenFolder parent_; // the root it was made in
    OpenFolder folder_;
    std::optional<FileError> failure_;
    TUKSTATUS status_ = TUK_ERR_GENERAL;
};
