// Shared steps of every settings and recent-list file: its path, safe writing, and a reader that knows its size.
// Each file opens with the "HUX0" header of CoreFileHeader.h, which the start checks before a reader reads on.
#pragma once

#include "core/base/Serializer.h"
#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/files/FileResult.h"

#include <functional>
#include <string>
#include <vector>

class OpenFolder;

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
    bool unchanged = false; // the file held these bytes already, so nothing was written
};

// Writes header and body to a temporary file beside path and renames it over path only when every
// step succeeded, so the old file survives any failure. Bytes that are those last read from or written to the file,
// which is still the one then seen, are not written again.
Written write(const std::string& path, HUXFILETYPE type, const std::function<TUKSTATUS(Serializer&)>& body);

// A settings file as one read found it. Missing: nothing there, or a link of another user, which the next write
// replaces. Unread: something is there that did not read, and error says why (an errno value, or
// FileReason::kNotRegularFile for a folder, FIFO, device or socket); its bytes are unknown, so it must not be written
// over. Read: bytes holds the whole file; cut is set when it is larger than any the program writes and bytes holds
// only its start.
struct Contents {
    enum class State { Missing, Unread, Read };
    State state = State::Missing;
    int error = 0;
    std::string bytes;
    bool cut = false;
};
Contents read(const std::string& path);

// The settings files that readers found to be there but unreadable since the last call, each once, with why, for
// the message that names them. Their defaults stand.
struct Unread {
    std::string path;
    int error = 0;
};
std::vector<Unread> takeUnreadFiles();

// What a settings file's first bytes show. Damaged: it is shorter than its header, or the header is not the one the
// program writes for its type.
bool wholeHeader(const Contents& contents, HUXFILETYPE type);

// Moves the damaged file at path aside, into its own folder under "<name>.damaged-<date>" (SetAside's rule: an
// earlier kept copy is never replaced; through a link of the user's own, the file it leads to). The path it now has,
// or why it could not move.
FileResult<std::string> setAside(const std::string& path);

// A settings file open for reading, over the bytes of one read; opened() is false when it did not read.
class Reader {
public:
    explicit Reader(const std::string& path);
    explicit Reader(Contents contents);
    // The regular file name in a folder held open (a backup unpacked in a work folder), wherever its path leads now.
    Reader(const OpenFolder& folder, const std::string& name);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool opened() const { return mContents.state == Contents::State::Read; }
    // Reads the bytes from the start, keeping the records' stored identifiers as a read from the file does.
    Serializer& serializer() { return mSerializer; }
    // True when a failed read has used up what the file holds: nothing after it can read either.
    bool exhausted(long positionBefore) const;
    long position() const;
    // True when every byte has been read: a file longer than its layout leaves some.
    bool atEnd() const;

private:
    Contents mContents;
    mutable Serializer mSerializer;
};

} // namespace SettingsFile
