// Packing a folder into a ZIP file with an archive comment, unpacking it, reading the comment.
// Names are "/"-separated UTF-8 and begin with the packed folder's own name; no entries for
// folders. Unpacking refuses absolute names and ".." components, never writes through a
// symlink, and caps the entry count and the real decompressed sizes.
#pragma once

#include "core/base/TukStatus.h"
#include "core/files/FileReason.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class OpenFolder;

struct ZipLimits {
    std::size_t maxEntries = 4096;
    std::uint64_t maxEntrySize = 256ull << 20;
    std::uint64_t maxTotalSize = 1ull << 30;
    std::size_t maxNameLength = 1024;
    std::size_t maxDepth = 64; // folder levels of a name
};

class ZipPackage {
public:
    // Packs every file below folder (names beginning with "." left out) in sorted name order.
    // The ZIP is built in a temporary file beside zipPath and renamed over it only when complete:
    // on failure an old file at zipPath survives. TUK_ERR_NOTFOUND when folder is no folder,
    // TUK_ERR_READ when a file cannot be read, TUK_ERR_WRITE when the ZIP cannot be written,
    // TUK_ERR_GENERAL when the limits are exceeded. why, when given, gets the reason of a file that did not read
    // or take the bytes.
    static TUKSTATUS pack(const char* folder, const char* zipPath, const char* comment,
        const ZipLimits& limits = ZipLimits(), FileReason* why = nullptr);
    // The same with a comment of commentSize bytes (at most 65535), zero bytes included.
    static TUKSTATUS packWithComment(const char* folder, const char* zipPath, const void* comment,
        std::size_t commentSize, const ZipLimits& limits = ZipLimits(), FileReason* why = nullptr);
    // The same from a folder held open: its files are read relative to it, whatever its path leads to now; the
    // entry names begin with the last name of its path.
    static TUKSTATUS pack(const OpenFolder& folder, const char* zipPath, const char* comment,
        const ZipLimits& limits = ZipLimits(), FileReason* why = nullptr);
    static TUKSTATUS packWithComment(const OpenFolder& folder, const char* zipPath, const void* comment,
        std::size_t commentSize, const ZipLimits& limits = ZipLimits(), FileReason* why = nullptr);

    // Unpacks every entry below destination (made with its parents when missing). Stops at the
    // first refused name (TUK_ERR_GENERAL) or write failure (TUK_ERR_WRITE); a damaged entry makes
    // the result TUK_ERR_READ and unpacking goes on. An archive without entries is TUK_ERR_GENERAL.
    // An entry that a Unix packer marked as a link, device, FIFO or socket is refused (TUK_ERR_GENERAL)
    // and its name put in refusedEntry when given: its content would land as a file it never was.
    // why, when given, gets the reason: the system's, or what was found (an empty file, no package, a damaged
    // entry, a name outside the folder).
    static TUKSTATUS unpack(const char* zipPath, const char* destination, const ZipLimits& limits = ZipLimits(),
        std::string* refusedEntry = nullptr, FileReason* why = nullptr);
    // The same into a folder held open (a work folder): relative to it, whatever its path leads to now.
    static TUKSTATUS unpack(const char* zipPath, const OpenFolder& destination, const ZipLimits& limits = ZipLimits(),
        std::string* refusedEntry = nullptr, FileReason* why = nullptr);

    // Splits an entry name into its components ("\\" counts as "/", empty and "." parts dropped).
    // False for an absolute name, a ".." part, a name over the limits' length or depth, or nothing left.
    static bool splitEntryName(const std::string& raw, const ZipLimits& limits, std::vector<std::string>& parts,
        bool& isFolder);

    // Reads the archive comment into buffer (at most size bytes, zero-terminated when shorter); why as unpack's.
    static TUKSTATUS readComment(const char* zipPath, char* buffer, int size, FileReason* why = nullptr);

private:
    static TUKSTATUS unpackInto(const char* zipPath, const OpenFolder* held, const char* destination,
        const ZipLimits& limits, std::string* refusedEntry, FileReason* why);
};
