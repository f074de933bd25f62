// Shared steps of every settings and recent-list file: its path, safe writing, and a reader that knows its size.
// Each file opens with the "HUX0" header of CoreFileHeader.h, which readers read without testing.
#pragma once

#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/files/FileResult.h"

#include <functional>
#include <string>
#include <vector>

class OpenFolder;
class Serializer;

namespace SettingsFile {

// Relative paths below the application-setting folder.
inline constexpr const char* kApplPref = "Default/HUXApplPref.vqdf";
inline constexpr const char* kObjectPref = "Default/HUXObjectPref.vqdf";
inline constexpr const char* kReturnAddress = "Database/HUXReturnAddress.vqra";
inline constexpr const char* kRecentLabel = "Recent/HUXRecentLabel.vqps";
inline constexpr const char* kRecentFormat = "Recent/HUXRecentFormat.vqps";
inline constexpr const char* kRecentType = "Recent/HUXRecentType.vqps";

// The application-setting folder + "/" + relative; false when there is no home folder.
bool path(const char* relative, std::string& out);

// What a write came to. status: TUK_OK, the body's first failing status, 0x1002 when the file cannot be created,
// 0x1004 when finishing it fails. error: the reason the file's writer met (an errno value or one of the reasons
// of FileResult.h), 0 when the body failed on its own; refusingFolder: the folder that refused when it is not the
// file's own (a link led elsewhere), or the link of another user that stopped the way, else empty.
struct [[nodiscard]] Written {
    TUKSTATUS status = TUK_OK;
    int error = 0;
    std::string refusingFolder;
};

// Writes header and body to a temporary file beside path and renames it over path only when every
// step succeeded, so the old file survives any failure.
Written write(const std::string& path, HUXFILETYPE type, const std::function<TUKSTATUS(Serializer&)>& body);

// The settings files that readers found to be no regular file (a folder, FIFO, device or socket) since the last
// call, each once, for the message that names them. Their defaults stand; the next write replaces them.
std::vector<std::string> takeNotRegularFiles();

// What a settings file's first bytes show. Unread: it is missing or did not open, so nothing is known of its
// bytes. Damaged: it is shorter than its header, or the header is not the one the program writes for its type.
enum class Header { Unread, Whole, Damaged };
Header readHeader(const std::string& path, HUXFILETYPE type);

// Moves the damaged file at path aside, into its own folder under "<name>.damaged-<date>" (a number follows when
// that name is taken: an earlier kept copy is never replaced); through a link of the user's own, the file it leads
// to. The path it now has, or why it could not move.
FileResult<std::string> setAside(const std::string& path);

// An open file for reading, closed when this goes away; handle() is null when the file did not open.
class Reader {
public:
    explicit Reader(const std::string& path);
    // The regular file name in a folder held open (a backup unpacked in a work folder), wherever its path leads now.
    Reader(const OpenFolder& folder, const std::string& name);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    void* handle() const { return mFile; }
    // True when a failed read has used up what the file holds: nothing after it can read either.
    bool exhausted(long positionBefore) const;
    long position() const;

private:
    void* mFile = nullptr;
    long mSize = 0;
};

} // namespace SettingsFile
