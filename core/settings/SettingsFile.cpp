// Paths, atomic writing and reading of the settings files.
#include "core/settings/SettingsFile.h"

#include "core/base/CoreFileHeader.h"
#include "core/base/Serializer.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/LinkRule.h"
#include "core/files/RegularFile.h"
#include "core/files/SetAside.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFile {

namespace {

// Far larger than any settings file the program writes (a few kilobytes): a file beyond it is not its layout.
constexpr std::size_t kLargest = std::size_t(16) << 20;

// Guards both the unread list and the known files. It is not recursive: remember(), forget() and
// noteUnread() take it themselves and must not be called with it held.
std::mutex gFilesLock;

// The caller holds gFilesLock for as long as it uses the reference.
std::vector<Unread>& unreadFiles()
{
    static std::vector<Unread> files;
    return files;
}

void noteUnread(const std::string& path, int error)
{
    const std::lock_guard<std::mutex> lock(gFilesLock);
    std::vector<Unread>& files = unreadFiles();
    // One entry per path: the first error stays until takeUnreadFiles() empties the list.
    if (std::none_of(files.begin(), files.end(), [&](const Unread& u) { return u.path == path; }))
        files.push_back(Unread{path, error});
}

// Which file a path led to and as what: a file replaced, or written by anyone, is another.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    // Modification time; the nanoseconds tell apart two writes of equal size within one second.
    long seconds = 0;
    long nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const struct stat& st)
{
    return Stamp{st.st_dev, st.st_ino, st.st_size, static_cast<long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
}

// The file a write of path would replace, as it is now; nothing when it is no regular file of ours.
bool stampNow(const std::string& path, Stamp& out)
{
    FileResult<FilePlace> place = FileSystem::writePlace(path);
    if (!place)
        return false;
    struct stat st {};
    const FileResult<Found> found = place->folder.find(place->name, &st);
    if (!found || found.value() != Found::RegularFile)
        return false;
    out = stampOf(st);
    return true;
}

// What each settings file held when it was last read or written, and which file that was.
struct Known {
    std::string bytes;
    Stamp stamp;
};

std::map<std::string, Known>& knownFiles()
{
    static std::map<std::string, Known> files;
    return files;
}

// Bytes and stamp must describe the same content, because holdsAlready() lets a write be skipped
// on their word.
void remember(const std::string& path, const std::string& bytes, const Stamp& stamp)
{
    const std::lock_guard<std::mutex> lock(gFilesLock);
    knownFiles()[path] = Known{bytes, stamp};
}

void forget(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(gFilesLock);
    knownFiles().erase(path);
}

// True only when the file on disk still carries the remembered stamp and the new bytes equal the
// remembered ones. A path never read or written gives false, so the write goes ahead. The stamp is
// fetched before locking, which keeps file system work outside the lock.
bool holdsAlready(const std::string& path, const std::string& bytes)
{
    Stamp now;
    if (!stampNow(path, now))
        return false;
    const std::lock_guard<std::mutex> lock(gFilesLock);
    const auto known = knownFiles().find(path);
    return known != knownFiles().end() && known->second.stamp == now && known->second.bytes == bytes;
}

// The bytes a body gives after the header; the first failing status.
TUKSTATUS serialized(HUXFILETYPE type, const std::function<TUKSTATUS(Serializer&)>& body, std::string& out)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = ::open_memstream(&buffer, &size);
    if (stream == nullptr)
        return TUK_ERR_MEMORY;
    TUKSTATUS status = TUK_OK;
    {
        // The block ends the serializer's life before the stream it writes to is closed.
        void* handle = stream;
        Serializer serializer(handle, 1);
        status = writeHuxFileHeader(serializer, type);
        if (status == TUK_OK)
            status = body(serializer);
    }
    // The buffer and its size are only final once the stream is closed. A failure here is reported
    // only if nothing failed earlier, so the first status survives.
    if (std::fclose(stream) != 0 && status == TUK_OK)
        status = TUK_ERR_MEMORY;
    if (buffer != nullptr)
        out.assign(buffer, size);
    // open_memstream leaves the buffer to its caller, also after a failure.
    std::free(buffer);
    return status;
}

} // namespace

std::vector<Unread> takeUnreadFiles()
{
    const std::lock_guard<std::mutex> lock(gFilesLock);
    std::vector<Unread> files;
    // The swap empties the list, so each noted failure is handed out once; a later failure of the
    // same path is noted anew.
    files.swap(unreadFiles());
    return files;
}

bool path(const char* relative, std::string& out)
{
    std::string folder;
    if (!FileManager::getAppSettingDirectory(folder))
        return false;
    out = folder + "/" + relative;
    return true;
}

Contents read(const std::string& path)
{
    Contents contents;
    // A link of another user is replaced at the next save: what it names must not pass into the program's file.
    if (path.empty() || LinkRule::replacesLink(path))
        return contents;
    struct stat info {};
    const FileResult<int> opened = RegularFile::open(path.c_str(), &info);
    if (!opened) {
        const int error = opened.error().error;
        // A file that does not exist is no failure: the contents keep their initial state and
        // nothing is noted.
        if (error != ENOENT && error != ENOTDIR) {
            contents.state = Contents::State::Unread;
            contents.error = error;
            noteUnread(path, error);
        }
        return contents;
    }
    const int fd = opened.value();
    std::string bytes;
    // One byte more than the reported size lets the end of file show without growing the buffer:
    // 3000 bytes get room for 3001, and the second read returns 0.
    bytes.resize(std::min(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)), kLargest) + 1);
    std::size_t got = 0;
    int error = 0;
    // Reading goes one byte past the limit, since that extra byte is what proves the file too
    // large.
    while (got < kLargest + 1) {
        // Reached when the file holds more than its reported size; the buffer is never empty here,
        // so doubling always makes room.
        if (got == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, kLargest + 1));
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A read the system refused half-way says nothing of the bytes it did not give.
    if (error != 0) {
        contents.state = Contents::State::Unread;
        contents.error = error;
        noteUnread(path, error);
        return contents;
    }
    bytes.resize(got);
    contents.state = Contents::State::Read;
    contents.cut = got > kLargest;
    // A cut file is not remembered, as its bytes are incomplete. For a whole one the stamp dates
    // from the opening, so a change made during the reading shows as a different stamp at the next
    // write.
    if (contents.cut)
        bytes.resize(kLargest);
    else
        remember(path, bytes, stampOf(info));
    contents.bytes = std::move(bytes);
    return contents;
}

// The same read for the file name in a folder held open, wherever its path leads now.
Contents readIn(const OpenFolder& folder, const std::string& name)
{
    Contents contents;
    std::string bytes;
    if (const FileStatus read = folder.readWhole(name, kLargest, bytes); !read) {
        const int error = read.error().error;
        // Too large a file counts as read and cut but yields no bytes, unlike read(), which keeps
        // those up to the limit.
        if (error == EFBIG) {
            contents.state = Contents::State::Read;
            contents.cut = true;
        } else if (error != ENOENT) {
            contents.state = Contents::State::Unread;
            contents.error = error;
        }
        return contents;
    }
    contents.state = Contents::State::Read;
    contents.bytes = std::move(bytes);
    return contents;
}

Written write(const std::string& path, HUXFILETYPE type, const std::function<TUKSTATUS(Serializer&)>& body)
{
    // The whole content is built in memory first, so a failing body leaves the existing file
    // untouched.
    std::string bytes;
    if (const TUKSTATUS status = serialized(type, body, bytes); status != TUK_OK)
        return Written{status, 0, {}};
    // Written and synced for nothing otherwise, at every quit.
    if (holdsAlready(path, bytes))
        return Written{TUK_OK, 0, {}, true};
    AtomicFile file(path);
    // Asks the file for its failure at the moment of the call, so it has to run after the step it
    // reports on.
    auto written = [&file](TUKSTATUS status) {
        Written result{status, 0, file.refusingFolder()};
        if (status != TUK_OK && file.failure())
            result.error = file.failure()->error;
        return result;
    };
    if (file.open() != TUK_OK)
        return written(TUK_ERR_FILEOPEN);
    if (file.write(bytes.data(), bytes.size()) != TUK_OK) {
        file.abort();
        return written(TUK_ERR_WRITE);
    }
    if (file.commit() != TUK_OK) {
        // What the path holds is no longer certain, so the next write must not be skipped.
        forget(path);
        return written(TUK_ERR_WRITE);
    }
    // Taken after the commit, because the remembered stamp has to be that of the file now in
    // place.
    Stamp now;
    if (stampNow(path, now))
        remember(path, bytes, now);
    else
        forget(path);
    return written(TUK_OK);
}

bool wholeHeader(const Contents& contents, HUXFILETYPE type)
{
    // The size test comes first, as the header bytes are read directly below.
    if (contents.state != Contents::State::Read || contents.bytes.size() < CORE_FILE_HEADER_SIZE)
        return false;
    const auto* header = reinterpret_cast<const unsigned char*>(contents.bytes.data());
    const unsigned char expected[8] = {'H', 'U', 'X', '0', 1, 0, 0, 0};
    // The type is stored lowest byte first: 2, 1, 0, 0 gives 258 on any machine.
    const auto stored = static_cast<unsigned int>(header[8]) | static_cast<unsigned int>(header[9]) << 8
        | static_cast<unsigned int>(header[10]) << 16 | static_cast<unsigned int>(header[11]) << 24;
    return std::memcmp(header, expected, sizeof expected) == 0 && stored == static_cast<unsigned int>(type);
}

FileResult<std::string> setAside(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // Stays empty if the local time is unavailable; the suffix then ends at its hyphen.
    char date[16] = "";
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    // The remembered content must not outlive the move, or a later write of the same bytes could
    // rest on it.
    forget(path);
    return SetAside::file(path, std::string(".damaged-") + date);
}

Reader::Reader(const std::string& path) : Reader(read(path))
{
}

Reader::Reader(const OpenFolder& folder, const std::string& name) : Reader(readIn(folder, name))
{
}

// The serializer is handed a pointer into mContents.bytes, so mContents must be initialised first
// and its bytes not resized afterwards.
Reader::Reader(Contents contents)
    : mContents(std::move(contents))
    , mSerializer(opened() ? static_cast<void*>(mContents.bytes.data()) : nullptr, mContents.bytes.size(), 0)
{
    mSerializer.setKeepsIdentifiers(true);
}

// Gives -1 when nothing was opened or the serializer cannot tell its position.
long Reader::position() const
{
    unsigned int at = 0;
    return opened() && mSerializer.getPosition(at) == TUK_OK ? static_cast<long>(at) : -1;
}

// Tells a reading loop to stop: with 100 bytes, moving from 40 to 52 goes on, while staying at 40
// or reaching 100 ends it. An unknown position ends it too.
bool Reader::exhausted(long positionBefore) const
{
    const long now = position();
    return now < 0 || now <= positionBefore || static_cast<std::size_t>(now) >= mContents.bytes.size();
}

// A cut file is never at its end, since more bytes followed those kept.
bool Reader::atEnd() const
{
    const long now = position();
    return !mContents.cut && now >= 0 && static_cast<std::size_t>(now) == mContents.bytes.size();
}

} // namespace SettingsFile
