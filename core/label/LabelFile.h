// LabelFile: the ".vq" label-file container, written and read for LabelManager.
//
// A ZIP archive (entries deflated, time fields zero, no folder entries, names in sorted order):
//   "Contents/Label.bin"      16-byte "HUX0" header (file type 64 label, 65 template), then the label record
//   "Contents/Database.vqdb"  only for a linked label: the database file with the selected record alone
//   archive comment           "VQ." (3 bytes), or "VQ." + 0x01 when the label is linked to a database
// Readers accept one top-level folder of any name and take only those two entries from it.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/FileReason.h"
#include "core/files/ZipPackage.h"

#include <cstdint>
#include <functional>
#include <string>

class OpenFolder;

// The size caps match what the packer writes, so every label file written can be read back.
struct LabelFileLimits {
    std::size_t maxEntries = 64;
    std::uint64_t maxLabelSize = ZipLimits().maxEntrySize;
    std::uint64_t maxDatabaseSize = ZipLimits().maxEntrySize;
};

class LabelFile {
public:
    static constexpr const char* kContents = "Contents";
    static constexpr const char* kLabelEntry = "Label.bin";
    static constexpr const char* kDatabaseEntry = "Database.vqdb";

    LabelFile() = delete;

    // Packs contentsFolder (holding the entries) into path with the comment. The archive is built beside
    // path and renamed over it only when complete, so an old file survives any failure. why, when given, gets
    // the reason of a file that did not read or a folder that took no file.
    static TUKSTATUS write(const std::string& contentsFolder, const char* path, bool linked, FileReason* why = nullptr);
    // The same from a contents folder held open (a work folder's): read relative to it, wherever its path leads.
    static TUKSTATUS write(const OpenFolder& contents, const char* path, bool linked, FileReason* why = nullptr);

    // Extracts "Label.bin" and, when present, "Database.vqdb" into folder as files of those names; labelPath
    // and databasePath receive their paths (emptied when absent or on failure). Nothing else is extracted.
    // TUK_ERR_FILEOPEN when path is no regular file or no readable ZIP, or an entry name is refused
    // (absolute, "..", more than one top-level item, a duplicate); TUK_ERR_GENERAL when "Label.bin" is
    // missing or an entry passes the limits; TUK_ERR_READ for a damaged entry; TUK_ERR_WRITE when folder took
    // no file. why, when given, gets the system's reason of a path that did not open or of a folder that took
    // no file.
    static TUKSTATUS read(const char* path, const std::string& folder, std::string& labelPath,
        std::string& databasePath, const LabelFileLimits& limits = LabelFileLimits(), FileReason* why = nullptr);
    // The same into a folder held open (a work folder): the entries are made relative to it, wherever its path
    // leads now; the paths given are its path's.
    static TUKSTATUS read(const char* path, const OpenFolder& folder, std::string& labelPath,
        std::string& databasePath, const LabelFileLimits& limits = LabelFileLimits(), FileReason* why = nullptr);

    // The linked flag of the comment: the byte after "VQ.", 0 for anything else.
    static unsigned char readLinkedFlag(const char* path);

    // A regular file that opens with the "TUK0" magic word: the only kind of file taken as a database.
    static bool isDatabaseFile(const char* path);

private:
    static TUKSTATUS readInto(const char* path, const std::function<const OpenFolder*()>& folder,
        std::string& labelPath, std::string& databasePath, const LabelFileLimits& limits, FileReason* why);
};
