// Why the last file operation of this thread failed, as the system said it (an errno value). Statuses tell what
// failed; this keeps the reason for the message a user reads (a full disk, a folder that cannot be written).
#pragma once

#include "core/files/FileReason.h"

#include <string>

class FileFailure {
public:
    static constexpr int kNotRegularFile = FileReason::kNotRegularFile;
    static constexpr int kEmptyFile = FileReason::kEmptyFile;
    static constexpr int kBadPackage = FileReason::kBadPackage;
    static constexpr int kNameOutside = FileReason::kNameOutside;
    static constexpr int kForeignLink = FileReason::kForeignLink;

    // Forgets the reason; called before an operation whose failure is to be explained.
    static void clear()
    {
        slot() = 0;
        folderSlot().clear();
    }
    // Keeps the first reason noted since the last clear: later clean-up failures do not hide the cause.
    static void note(int error) { note(error, std::string()); }
    // The same, with the folder that refused when it is not the folder of the path the caller named (a save
    // through a link into another folder), so that a message names the folder that needs the user's attention.
    static void note(int error, const std::string& refusingFolder)
    {
        if (slot() != 0)
            return;
        slot() = error;
        folderSlot() = refusingFolder;
    }
    // 0 when no reason was noted.
    static int last() { return slot(); }
    // The folder noted with the reason; empty when it is the named path's own.
    static const std::string& refusingFolder() { return folderSlot(); }

private:
    static int& slot()
    {
        thread_local int error = 0;
        return error;
    }
    static std::string& folderSlot()
    {
        thread_local std::string folder;
        return folder;
    }
};
