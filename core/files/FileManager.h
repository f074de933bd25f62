// Every file-system operation of the core: file tests and times, copy/move/delete, folders,
// stdio handles, the application's folders, folder listings and ZIP packaging.
// Paths are zero-terminated UTF-8. What makes, writes, moves or removes goes through FileSystem (the link rule for
// every folder on the way); the FileStatus forms say why a call failed and where. A result may not be dropped.
#pragma once

#include "core/files/FileResult.h"

#include <string>
#include <vector>

class OpenFolder;

class FileManager {
public:
    // What a copy does with a link, FIFO, device or socket in its source: the user's own files keep their links as
    // links; from the installed resources only regular files and folders are copied, never through a link, and
    // anything else there stops the copy, named (FileReason::kNotRegularFile with its path). A link there would
    // otherwise become the copier's own, which its writes go through, and a FIFO would hold the copy for ever.
    enum class OtherFiles { Kept, Refused };

    // ---- files ----
    // With noFolder, only something that is not a folder counts; an unreadable status counts as existing.
    static bool fileExists(const char* path, bool noFolder);
    static bool isDirectory(const char* path);
    static bool writable(const char* path);
    static long getFileSize(const char* path);
    static long fileMTime(const char* path);
    // Each says why it failed and where: what the failing call said.
    // Copies a file or a folder with its content; an existing destination makes it fail.
    [[nodiscard]] static FileStatus copy(const char* source, const char* destination,
        OtherFiles others = OtherFiles::Kept);
    [[nodiscard]] static FileStatus move(const char* source, const char* destination);
    // Copies the regular file source over destination (missing, a file or a link) in one step: a failure leaves
    // the old destination as it was. Here and in update a link at the destination is written through when it is
    // the user's own, and replaced when another user's (LinkRule).
    [[nodiscard]] static FileStatus replace(const char* source, const char* destination);
    // A copy of the regular file source made new as name in a folder held open (a work folder's), wherever its path
    // leads now; a copy left part-made is removed.
    [[nodiscard]] static FileStatus copyInto(const char* source, const OpenFolder& folder, const std::string& name);
    // The same as replace from the file name in a folder held open (a work folder's), wherever its path leads now.
    [[nodiscard]] static FileStatus replace(const OpenFolder& folder, const std::string& name, const char* destination);
    // Removes a file, or a folder with its whole content; fails with ENOENT where nothing was there.
    [[nodiscard]] static FileStatus remove(const char* path);
    // Copies source over destination unless the destination is at least as new.
    [[nodiscard]] static FileStatus update(const char* source, const char* destination,
        OtherFiles others = OtherFiles::Kept);
    [[nodiscard]] static FileStatus makeFolder(const char* path, bool withParents);

    // ---- stdio handles, passed around as void* ----
    static void* openFile(const char* path, bool forWriting);
    static long readFile(void* file, void* buffer, int count);
    static long writeFile(void* file, const void* data, int count);
    static int closeFile(void* file);
    static void fileFlush(void* file);
    static long getFilePosition(void* file);
    static long setFilePosition(void* file, long long offset);

    // ---- the application's folders ----
    static bool getDesktopDirectory(std::string& path);
    static bool getLabelDirectory(std::string& path);
    static bool getAppSettingDirectory(std::string& path);
    // kind 0: the system temporary folder; 1: the private work folder of this user and process.
    static bool getTempDirectory(std::string& path, int kind);

    // ---- paths and listings ----
    static void stringByAppendingPathComponent(std::string& path, std::string component, bool asPathComponent);
    static std::string getFileName(const char* path);
    static std::vector<std::string> contentsOfDirectoryAtPath(const char* path);
    // The same; error is the system's reason when the folder could not be listed, else 0.
    static std::vector<std::string> contentsOfDirectoryAtPath(const char* path, int& error);

    // ---- ZIP ----
    static bool zip(const char* folder, const char* zipPath, const char* comment);
    static bool unzip(const char* zipPath, const char* destination);
    static bool getZipComment(const char* zipPath, char* buffer, int size);
};
