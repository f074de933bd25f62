// Why a file operation failed, carried from the call that failed to where the message is made: the system's
// errno or one of the reasons below, and the folder to name when it is not the named file's own.
#pragma once

#include "core/files/FileResult.h"

#include <string>
#include <utility>

class FileReason {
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

    // Keeps the first reason: a later clean-up failure does not hide the cause.
    void note(int error, std::string refusingFolder = std::string())
    {
        if (mError != 0 || error == 0)
            return;
        mError = error;
        mFolder = std::move(refusingFolder);
    }
    // A failure of the walk: another user's link is named by its place, any other reason is the path's own.
    void note(const FileError& error) { note(error.error, error.error == kForeignLink ? error.path : std::string()); }

    // 0 when none was noted.
    int error() const { return mError; }
    bool known() const { return mError != 0; }
    // The folder that refused when it is not the one of the path the caller named (a save through a link into
    // another folder, another user's link on the way); empty otherwise.
    const std::string& refusingFolder() const { return mFolder; }

private:
    int mError = 0;
    std::string mFolder;
};

// Notes into a reason a caller may not have asked for.
inline void noteReason(FileReason* why, int error, std::string refusingFolder = std::string())
{
    if (why != nullptr)
        why->note(error, std::move(refusingFolder));
}
inline void noteReason(FileReason* why, const FileError& error)
{
    if (why != nullptr)
        why->note(error);
}
// Whether a step succeeded; its reason goes to why (when given) where it did not.
inline bool noteUnlessDone(const FileStatus& step, FileReason* why)
{
    if (!step)
        noteReason(why, step.error());
    return step.ok();
}
