// The private temporary work folder of this process and the fresh subfolders made in it.
// The root is made once with mkdtemp (mode 0700) under $XDG_RUNTIME_DIR, $TMPDIR or /tmp and
// checked to be a real folder owned by us; its process holds a lock on a file in it while it runs, and a
// base folder that takes no file (read-only, full) is passed over. Each WorkFolder is a new unique subfolder that is
// removed with everything in it when the object goes away.
#pragma once

#include "core/base/TukStatus.h"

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
    const std::string& path() const { return path_; }

    // The private root of this process, made on first use; TUK_ERR_FILEOPEN when no base folder
    // takes it or the made folder fails the ownership checks.
    static TUKSTATUS rootPath(std::string& path);
    // Removes the roots that processes of ours left when they were killed: folders named as ours, owned by
    // us, whose owner lock no running process holds. Returns how many were removed.
    static int removeLeftovers();
    // The same in one base folder only.
    static int removeLeftoversIn(const std::string& base);
    // The system temporary folder: $TMPDIR when it names a folder, else /tmp.
    static std::string systemTempFolder();

private:
    void remove();

    std::string path_;
    TUKSTATUS status_ = TUK_ERR_GENERAL;
};
