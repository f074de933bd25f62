// Why the last file operation of this thread failed, as the system said it (an errno value). Statuses tell what
// failed; this keeps the reason for the message a user reads (a full disk, a folder that cannot be written).
#pragma once

#include <string>

class FileFailure {
public:
    // Not an errno value: the path names a folder, FIFO, device or socket where a file was to be read.
    static constexpr int kNotRegularFile = -1;
    // Not errno values either: what a reader found in a regular file it could open. An empty file; a file that
    // does not read as the package it should be (cut short, damaged, or some other file); a package whose entry
    // names a place outside its folders (an absolute name or one with "..").
    static constexpr int kEmptyFile = -2;
    static constexpr int kBadPackage = -3;
    static constexpr int kNameOutside = -4;
    // A link of another user where a folder of the path should be: the program neither follows nor replaces it.
    static constexpr int kForeignLink = -5;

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
