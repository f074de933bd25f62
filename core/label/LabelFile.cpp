// LabelFile: packing and selective unpacking of label files; see LabelFile.h.
#include "core/label/LabelFile.h"

#include "core/base/CoreFileHeader.h"
#include "core/files/FileReason.h"
#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/RegularFile.h"
#include "core/files/ZipPackage.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An entry whose name is empty or longer than this ends the read before any buffer of the stated
// length is allocated.
constexpr std::size_t kMaxNameLength = 1024;

// The name's components; false for an absolute name, a ".." part or nothing left.
bool splitEntryNameOf(const std::string& name, std::vector<std::string>& parts)
{
    // splitEntryName needs this out parameter, but the answer is dropped: readInto tells a folder
    // entry by its trailing separator itself.
    bool isFolder = false;
    return ZipPackage::splitEntryName(name, ZipLimits(), parts, isFolder) && !parts.empty();
}

// Reads the open entry piece by piece, counting the real bytes against the cap. minizip checks the CRC
// only when the stream ends exactly at the declared size, so a differing count is damage too.
template <typename Sink>
TUKSTATUS readEntry(unzFile uf, std::uint64_t declared, std::uint64_t cap, Sink&& sink)
{
    if (unzOpenCurrentFile(uf) != UNZ_OK)
        return TUK_ERR_READ;
    TUKSTATUS status = TUK_OK;
    std::uint64_t total = 0;
    unsigned char piece[16384];
    for (;;) {
        int n = unzReadCurrentFile(uf, piece, sizeof piece);
        if (n < 0) {
            status = TUK_ERR_READ;
            break;
        }
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        // Tested before the piece is handed on, so the sink never gets more than cap bytes. With a
        // cap of 20000, a first piece of 16384 passes; a second full one makes 32768 and stops the
        // read with nothing more written.
        if (total > cap) {
            status = TUK_ERR_GENERAL;
            break;
        }
        status = sink(piece, static_cast<std::size_t>(n));
        if (status != TUK_OK)
            break;
    }
    if (status == TUK_OK && total != declared)
        status = TUK_ERR_READ;
    // Closing is where minizip reports a CRC mismatch, so its result counts as damage. It runs
    // after a failed loop too, and an earlier status is kept.
    if (unzCloseCurrentFile(uf) != UNZ_OK && status == TUK_OK)
        status = TUK_ERR_READ;
    return status;
}

// TUK_ERR_WRITE when the target could not be written, with the system's reason noted in why: the caller tells a
// full work disk from a damaged file by it.
// The entry is made new (never through a link) in the folder held, wherever its path leads now.
TUKSTATUS extractTo(unzFile uf, const OpenFolder& folder, const char* name, std::uint64_t declared, std::uint64_t cap,
    FileReason* why)
{
    const FileResult<int> made = folder.createFile(name, O_WRONLY, 0666);
    if (!made) {
        noteReason(why, made.error().error);
        return TUK_ERR_WRITE;
    }
    const int fd = made.value();
    const auto sink = [fd, why](const unsigned char* data, std::size_t size) -> TUKSTATUS {
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write that returns 0 sets no errno, so a full disk is noted in its place.
                noteReason(why, n < 0 ? errno : ENOSPC);
                return TUK_ERR_WRITE;
            }
            // A write may take only part of the piece: if 10000 of 16384 bytes went out, the next
            // round offers the remaining 6384.
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return TUK_OK;
    };
    TUKSTATUS status = readEntry(uf, declared, cap, sink);
    // The close comes first in the condition so that the descriptor is released whatever the
    // status. A write error that shows up only at close still fails the extraction, but does not
    // replace an earlier error.
    if (::close(fd) != 0 && status == TUK_OK) {
        noteReason(why, errno);
        status = TUK_ERR_WRITE;
    }
    return status;
}

} // namespace

TUKSTATUS LabelFile::write(const std::string& contentsFolder, const char* path, bool linked, FileReason* why)
{
    // The flag byte ends the comment text; an unlinked label's comment is "VQ." alone.
    const char comment[5] = {'V', 'Q', '.', static_cast<char>(linked ? 1 : 0), 0};
    return ZipPackage::pack(contentsFolder.c_str(), path, comment, ZipLimits(), why);
}

TUKSTATUS LabelFile::write(const OpenFolder& contents, const char* path, bool linked, FileReason* why)
{
    const char comment[5] = {'V', 'Q', '.', static_cast<char>(linked ? 1 : 0), 0};
    return ZipPackage::pack(contents, path, comment, ZipLimits(), why);
}

TUKSTATUS LabelFile::read(const char* path, const std::string& folder, std::string& labelPath,
    std::string& databasePath, const LabelFileLimits& limits, FileReason* why)
{
    // The folder is opened when the first entry goes into it, so that a file that is no label is told as that.
    std::optional<FileResult<OpenFolder>> opened;
    // The result of the first opening is kept, failure included, so both entries go into the same
    // held folder. The pointer returned points into opened and is good only while this call of
    // read runs.
    const auto into = [&]() -> const OpenFolder* {
        if (!opened)
            opened = FileSystem::openFolder(folder);
        if (opened->ok())
            return &opened->value();
        noteReason(why, opened->error().error);
        return nullptr;
    };
    return readInto(path, into, labelPath, databasePath, limits, why);
}

TUKSTATUS LabelFile::read(const char* path, const OpenFolder& folder, std::string& labelPath,
    std::string& databasePath, const LabelFileLimits& limits, FileReason* why)
{
    // The caller's folder is already open, so this source never yields null and there is no
    // opening to fail.
    return readInto(path, [&folder]() { return &folder; }, labelPath, databasePath, limits, why);
}

// Walks the archive's directory once, taking the two entries in whatever order they come. status
// holds the answer and err minizip's position in the list; the first failure in status ends the
// walk. folder is called only when an entry is about to be extracted.
TUKSTATUS LabelFile::readInto(const char* path, const std::function<const OpenFolder*()>& folder,
    std::string& labelPath, std::string& databasePath, const LabelFileLimits& limits, FileReason* why)
{
    labelPath.clear();
    databasePath.clear();
    zlib_filefunc64_def io {};
    RegularFile::fillZipFunctions(&io, why); // a FIFO, socket or folder is refused with its reason, not waited on
    unzFile uf = unzOpen2_64(path, &io);
    if (!uf)
        return TUK_ERR_FILEOPEN;
    unz_global_info64 gi {};
    TUKSTATUS status = TUK_OK;
    if (unzGetGlobalInfo64(uf, &gi) != UNZ_OK || gi.number_entry == 0)
        status = TUK_ERR_FILEOPEN;
    else if (gi.number_entry > limits.maxEntries)
        status = TUK_ERR_GENERAL;

    std::string top;
    bool haveLabel = false;
    bool haveDatabase = false;
    std::vector<std::string> parts;
    std::size_t count = 0;
    int err = status == TUK_OK ? unzGoToFirstFile(uf) : UNZ_OK;
    if (status == TUK_OK && err != UNZ_OK)
        status = TUK_ERR_FILEOPEN;
    while (status == TUK_OK && err == UNZ_OK) {
        // Counts the entries really walked, besides the number the archive states about itself.
        if (++count > limits.maxEntries) {
            status = TUK_ERR_GENERAL;
            break;
        }
        unz_file_info64 fi {};
        // The first call passes no buffer and only learns the name's length; the second one below
        // fetches the name into a string of that size.
        if (unzGetCurrentFileInfo64(uf, &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || fi.size_filename == 0 || fi.size_filename > kMaxNameLength) {
            status = TUK_ERR_FILEOPEN;
            break;
        }
        // The extra byte leaves room for the terminator minizip adds; the resize below takes it
        // off again.
        std::string name(fi.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo64(uf, &fi, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
            status = TUK_ERR_FILEOPEN;
            break;
        }
        name.resize(fi.size_filename);
        bool isFolder = name.back() == '/' || name.back() == '\\';
        // A zero byte inside the name makes strlen come out shorter than the stored length. Such a
        // name would read differently as a C string, so it is refused.
        if (std::strlen(name.c_str()) != name.size() || !splitEntryNameOf(name, parts)) {
            status = TUK_ERR_FILEOPEN;
            break;
        }
        // Everything lies in one top-level item, whatever its name.
        if (top.empty())
            top = parts[0];
        else if (top != parts[0]) {
            status = TUK_ERR_FILEOPEN;
            break;
        }
        // Exactly two parts are needed: "Contents/Label.bin" matches, while "Label.bin" alone or
        // "Contents/a/Label.bin" is passed over without being extracted, though its name is still
        // checked above.
        if (!isFolder && parts.size() == 2 && parts[1] == kLabelEntry) {
            if (haveLabel) {
                status = TUK_ERR_FILEOPEN;
                break;
            }
            haveLabel = true;
            // The declared size is refused before the folder is opened or a file made; extractTo
            // then holds the real bytes to the same limit.
            if (fi.uncompressed_size > limits.maxLabelSize) {
                status = TUK_ERR_GENERAL;
                break;
            }
            const OpenFolder* target = folder();
            status = target ? extractTo(uf, *target, kLabelEntry, fi.uncompressed_size, limits.maxLabelSize, why)
                            : TUK_ERR_WRITE;
            // An OK status implies target is not null, since a null one was turned into
            // TUK_ERR_WRITE just above.
            if (status == TUK_OK)
                labelPath = target->pathOf(kLabelEntry);
        } else if (!isFolder && parts.size() == 2 && parts[1] == kDatabaseEntry) {
            if (haveDatabase) {
                status = TUK_ERR_FILEOPEN;
                break;
            }
            haveDatabase = true;
            if (fi.uncompressed_size > limits.maxDatabaseSize) {
                status = TUK_ERR_GENERAL;
                break;
            }
            const OpenFolder* target = folder();
            status = target ? extractTo(uf, *target, kDatabaseEntry, fi.uncompressed_size, limits.maxDatabaseSize, why)
                            : TUK_ERR_WRITE;
            if (status == TUK_OK)
                databasePath = target->pathOf(kDatabaseEntry);
        }
        if (status == TUK_OK)
            err = unzGoToNextFile(uf);
    }
    // A complete walk ends with this one code; any other means the directory could not be followed
    // to its end.
    if (status == TUK_OK && err != UNZ_END_OF_LIST_OF_FILE)
        status = TUK_ERR_FILEOPEN;
    if (status == TUK_OK && !haveLabel)
        status = TUK_ERR_GENERAL;
    // Failures in the loop break rather than return, so the archive is closed here on every path
    // once it was opened.
    unzClose(uf);
    // The caller gets no path from a failed read: if the label was extracted and the database then
    // failed, labelPath is emptied as well.
    if (status != TUK_OK) {
        labelPath.clear();
        databasePath.clear();
    }
    return status;
}

unsigned char LabelFile::readLinkedFlag(const char* path)
{
    char comment[5] = {};
    if (!FileManager::getZipComment(path, comment, sizeof comment))
        return 0;
    // The byte is passed on as stored. "VQ." followed by 0x01 gives 1, and "VQ." alone gives 0
    // from the zeroed buffer.
    return std::memcmp(comment, "VQ.", 3) == 0 ? static_cast<unsigned char>(comment[3]) : 0;
}

bool LabelFile::isDatabaseFile(const char* path)
{
    const int fd = RegularFile::openForReading(path);
    if (fd < 0)
        return false;
    std::uint8_t header[CORE_FILE_HEADER_SIZE] = {};
    std::size_t got = 0;
    // A read may return less than asked, so it is repeated until the header is full, the file ends
    // or an error occurs.
    while (got < sizeof header) {
        ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::uint32_t type = 0;
    std::uint8_t version[4] = {};
    // A file shorter than the header fails on the count before it is parsed. The type and version
    // found are not looked at, so they do not affect the answer.
    return got == sizeof header && parseTukFileHeader(header, type, version);
}
