// ZIP packing and unpacking over minizip; see ZipPackage.h.
#include "core/files/ZipPackage.h"

#include "core/files/AtomicFile.h"
#include "core/files/FileSystem.h"
#include "core/files/RegularFile.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kPiece = 4096;

// The archive's own file that took no bytes: its reason, and the folder that refused where a link led elsewhere.
TUKSTATUS noteWrite(FileReason* why, const AtomicFile& out, TUKSTATUS status)
{
    if (out.failure())
        noteReason(why, out.failure()->error, out.refusingFolder());
    return status;
}

struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int release() { return std::exchange(fd, -1); }
};

// ---- packing ----

struct PackItem {
    std::string entryName;              // prefix + "/" + relative path
    std::shared_ptr<const Fd> folder;   // the folder it lies in, held since it was listed
    std::string name;                   // its name there
};

// Lists the folder open as dirfd (the descriptor is the list's), its files read relative to the folders held.
TUKSTATUS collect(int dirfd, const std::string& prefix, std::size_t depth, const ZipLimits& limits,
    std::vector<PackItem>& items, FileReason* why)
{
    auto folder = std::make_shared<const Fd>(dirfd);
    if (depth > limits.maxDepth)
        return TUK_ERR_GENERAL;
    const int listing = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        noteReason(why, errno);
        if (listing >= 0)
            ::close(listing);
        return TUK_ERR_READ;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.')
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string entry = prefix + "/" + name;
        struct stat st {};
        if (::fstatat(dirfd, name.c_str(), &st, 0) != 0) {
            noteReason(why, errno);
            return TUK_ERR_READ;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub < 0) {
                noteReason(why, errno);
                return TUK_ERR_READ;
            }
            TUKSTATUS s = collect(sub, entry, depth + 1, limits, items, why);
            if (s != TUK_OK)
                return s;
        } else if (S_ISREG(st.st_mode)) {
            if (items.size() >= limits.maxEntries || entry.size() > limits.maxNameLength)
                return TUK_ERR_GENERAL;
            items.push_back({std::move(entry), folder, name});
        } else {
            return TUK_ERR_READ; // a device or pipe has no content to keep
        }
    }
    return TUK_OK;
}

// A file listed for the package, opened to read: a regular file only, never waiting on a FIFO put in its place.
int openListed(const PackItem& item, FileReason* why)
{
    const int fd = ::openat(item.folder->fd, item.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        noteReason(why, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        noteReason(why, FileReason::kNotRegularFile);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// minizip writes through these onto the AtomicFile's stream.
voidpf ZCALLBACK streamOpen(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK streamRead(voidpf, voidpf stream, void* buf, uLong size)
{
    return static_cast<uLong>(std::fread(buf, 1, size, static_cast<FILE*>(stream)));
}

uLong ZCALLBACK streamWrite(voidpf, voidpf stream, const void* buf, uLong size)
{
    return static_cast<uLong>(std::fwrite(buf, 1, size, static_cast<FILE*>(stream)));
}

ZPOS64_T ZCALLBACK streamTell(voidpf, voidpf stream)
{
    off_t pos = ::ftello(static_cast<FILE*>(stream));
    return pos < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(pos);
}

long ZCALLBACK streamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
    return ::fseeko(static_cast<FILE*>(stream), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int ZCALLBACK streamClose(voidpf, voidpf stream)
{
    return std::fflush(static_cast<FILE*>(stream)) == 0 ? 0 : -1; // AtomicFile closes it
}

int ZCALLBACK streamError(voidpf, voidpf stream)
{
    return std::ferror(static_cast<FILE*>(stream));
}

TUKSTATUS addFile(zipFile zf, const PackItem& item, const ZipLimits& limits, std::uint64_t& total, FileReason* why)
{
    Fd in(openListed(item, why)); // a file swapped for a FIFO since it was listed
    if (in.fd < 0)
        return TUK_ERR_READ;
    zip_fileinfo info {}; // date and attributes stay zero
    if (zipOpenNewFileInZip(zf, item.entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return TUK_ERR_WRITE;
    TUKSTATUS status = TUK_OK;
    std::uint64_t size = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            noteReason(why, errno);
            status = TUK_ERR_READ;
            break;
        }
        if (n == 0)
            break;
        size += static_cast<std::uint64_t>(n);
        total += static_cast<std::uint64_t>(n);
        if (size > limits.maxEntrySize || total > limits.maxTotalSize) {
            status = TUK_ERR_GENERAL;
            break;
        }
        if (zipWriteInFileInZip(zf, buffer.data(), static_cast<unsigned>(n)) != ZIP_OK) {
            status = TUK_ERR_WRITE;
            break;
        }
    }
    if (zipCloseFileInZip(zf) != ZIP_OK && status == TUK_OK)
        status = TUK_ERR_WRITE;
    return status;
}

// ---- unpacking ----

// Splits an entry name into folder components; false for a name that must not be unpacked.

// Opens the folder chain parts[0..count) below base, making missing folders, never following a
// symlink. Returns a descriptor or -1.
int openChain(int base, const std::vector<std::string>& parts, std::size_t count)
{
    Fd fd(::dup(base));
    if (fd.fd < 0)
        return -1;
    for (std::size_t i = 0; i < count; ++i) {
        const char* part = parts[i].c_str();
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(fd.fd, part, flags);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(fd.fd, part, 0777) != 0 && errno != EEXIST)
                return -1;
            next = ::openat(fd.fd, part, flags);
        }
        if (next < 0)
            return -1;
        ::close(fd.release());
        fd.fd = next;
    }
    return fd.release();
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC; // a write that takes nothing: the disk took no more
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the open entry into the file; status of the first fault.
// minizip checks the CRC only when the bytes read match the declared size, so a
// size mismatch counts as damage too.
// A Unix packer (host 3 in "version made by") keeps the file's mode in the high half of the external
// attributes: anything but a regular file or a folder is refused.
bool isSpecialEntry(const unz_file_info64& fi)
{
    constexpr unsigned long kUnixHost = 3;
    if (((fi.version >> 8) & 0xFF) != kUnixHost)
        return false;
    const unsigned long type = (fi.external_fa >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

TUKSTATUS extractEntry(unzFile uf, int folder, const std::string& leaf, std::uint64_t declared, const ZipLimits& limits,
                       std::uint64_t& total, FileReason* why)
{
    Fd out(::openat(folder, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (out.fd < 0) {
        noteReason(why, errno);
        return TUK_ERR_WRITE;
    }
    struct stat st {};
    if (::fstat(out.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return TUK_ERR_WRITE;
    char buffer[kPiece];
    std::uint64_t size = 0;
    TUKSTATUS status = TUK_OK;
    for (;;) {
        int n = unzReadCurrentFile(uf, buffer, sizeof buffer);
        if (n < 0) {
            status = TUK_ERR_READ;
            break;
        }
        if (n == 0)
            break;
        size += static_cast<std::uint64_t>(n);
        total += static_cast<std::uint64_t>(n);
        if (size > limits.maxEntrySize || total > limits.maxTotalSize)
            return TUK_ERR_GENERAL;
        if (!writeAll(out.fd, buffer, static_cast<std::size_t>(n))) {
            noteReason(why, errno);
            return TUK_ERR_WRITE;
        }
    }
    if (::close(out.release()) != 0) {
        noteReason(why, errno);
        return TUK_ERR_WRITE;
    }
    if (status == TUK_OK && size != declared)
        status = TUK_ERR_READ;
    return status;
}

// Why minizip found no archive in a file that opened: it is empty, or it is no ZIP (cut short, damaged, or another
// kind of file). A file that did not open has its reason noted by the open.
void noteNoArchive(const char* zipPath, FileReason* why)
{
    struct stat st {};
    if (::stat(zipPath, &st) == 0 && S_ISREG(st.st_mode))
        noteReason(why, st.st_size == 0 ? FileReason::kEmptyFile : FileReason::kBadPackage);
}

// An absolute name or one with a ".." part: a place outside the folder the package unpacks into.
bool namesOutside(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name.front() == '/')
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool ZipPackage::splitEntryName(const std::string& raw, const ZipLimits& limits, std::vector<std::string>& parts,
    bool& isFolder)
{
    if (raw.empty() || raw.size() > limits.maxNameLength)
        return false;
    std::string name = raw;
    std::replace(name.begin(), name.end(), '\\', '/');
    isFolder = name.back() == '/';
    if (name.front() == '/')
        return false; // absolute
    parts.clear();
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    if (parts.size() > limits.maxDepth)
        return false;
    return isFolder || !parts.empty();
}

TUKSTATUS ZipPackage::pack(const char* folder, const char* zipPath, const char* comment, const ZipLimits& limits,
    FileReason* why)
{
    return packWithComment(folder, zipPath, comment, comment ? std::strlen(comment) : 0, limits, why);
}

TUKSTATUS ZipPackage::packWithComment(const char* folder, const char* zipPath, const void* comment,
    std::size_t commentSize, const ZipLimits& limits, FileReason* why)
{
    if (commentSize > 0xFFFF || (commentSize > 0 && !comment))
        return TUK_ERR_BADARG;
    if (!folder || !zipPath || !*folder || !*zipPath)
        return TUK_ERR_BADARG;
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return TUK_ERR_NOTFOUND;
    auto opened = FileSystem::openFolder(root);
    if (!opened) {
        noteReason(why, opened.error().error);
        return TUK_ERR_NOTFOUND;
    }
    // The entries are named from the path's own last name, not from where a link on it led.
    const int fd = ::fcntl(opened->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        noteReason(why, errno);
        return TUK_ERR_READ;
    }
    return packWithComment(OpenFolder(fd, root), zipPath, comment, commentSize, limits, why);
}

TUKSTATUS ZipPackage::pack(const OpenFolder& folder, const char* zipPath, const char* comment, const ZipLimits& limits,
    FileReason* why)
{
    return packWithComment(folder, zipPath, comment, comment ? std::strlen(comment) : 0, limits, why);
}

TUKSTATUS ZipPackage::packWithComment(const OpenFolder& folder, const char* zipPath, const void* comment,
    std::size_t commentSize, const ZipLimits& limits, FileReason* why)
{
    if (commentSize > 0xFFFF || (commentSize > 0 && !comment))
        return TUK_ERR_BADARG;
    if (folder.fd() < 0 || !zipPath || !*zipPath)
        return TUK_ERR_BADARG;
    std::string root = folder.path();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::size_t slash = root.find_last_of('/');
    std::string prefix = slash == std::string::npos ? root : root.substr(slash + 1);
    if (prefix.empty() || prefix == "." || prefix == "..")
        return TUK_ERR_BADARG;
    // The folder held, not whatever its path leads to now.
    const int listed = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        noteReason(why, errno);
        return TUK_ERR_READ;
    }

    std::vector<PackItem> items;
    TUKSTATUS status = collect(listed, prefix, 1, limits, items, why);
    if (status != TUK_OK)
        return status;
    std::sort(items.begin(), items.end(),
        [](const PackItem& a, const PackItem& b) { return a.entryName < b.entryName; });

    AtomicFile out(zipPath);
    status = out.open();
    if (status != TUK_OK)
        return noteWrite(why, out, status);
    zlib_filefunc64_def io {};
    io.zopen64_file = streamOpen;
    io.zread_file = streamRead;
    io.zwrite_file = streamWrite;
    io.ztell64_file = streamTell;
    io.zseek64_file = streamSeek;
    io.zclose_file = streamClose;
    io.zerror_file = streamError;
    io.opaque = out.file();
    zipFile zf = zipOpen2_64(zipPath, APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf)
        return TUK_ERR_WRITE;
    std::uint64_t total = 0;
    for (const PackItem& item : items) {
        status = addFile(zf, item, limits, total, why);
        if (status != TUK_OK)
            break;
    }
    if (zipClose(zf, nullptr) != ZIP_OK && status == TUK_OK)
        status = TUK_ERR_WRITE;
    if (status == TUK_OK && commentSize > 0) {
        // minizip takes the comment as a C string: set the end record's comment length (its last two
        // bytes while there is no comment) and append the bytes ourselves, zero bytes included.
        const unsigned char length[2] = {static_cast<unsigned char>(commentSize & 0xFF),
            static_cast<unsigned char>(commentSize >> 8)};
        if (::fseeko(out.file(), -2, SEEK_END) != 0 || out.write(length, 2) != TUK_OK
            || ::fseeko(out.file(), 0, SEEK_END) != 0 || out.write(comment, commentSize) != TUK_OK)
            status = TUK_ERR_WRITE;
    }
    if (status != TUK_OK)
        return noteWrite(why, out, status); // out's destructor drops the temporary file
    status = out.commit();
    return status == TUK_OK ? status : noteWrite(why, out, status);
}

TUKSTATUS ZipPackage::unpack(const char* zipPath, const char* destination, const ZipLimits& limits,
    std::string* refusedEntry, FileReason* why)
{
    if (!zipPath || !destination || !*destination)
        return TUK_ERR_BADARG;
    return unpackInto(zipPath, nullptr, destination, limits, refusedEntry, why);
}

TUKSTATUS ZipPackage::unpack(const char* zipPath, const OpenFolder& destination, const ZipLimits& limits,
    std::string* refusedEntry, FileReason* why)
{
    if (!zipPath || destination.fd() < 0)
        return TUK_ERR_BADARG;
    return unpackInto(zipPath, &destination, nullptr, limits, refusedEntry, why);
}

TUKSTATUS ZipPackage::unpackInto(const char* zipPath, const OpenFolder* held, const char* destination,
    const ZipLimits& limits, std::string* refusedEntry, FileReason* why)
{
    zlib_filefunc64_def io {};
    RegularFile::fillZipFunctions(&io, why);
    unzFile uf = unzOpen2_64(zipPath, &io);
    if (!uf) {
        noteNoArchive(zipPath, why);
        return TUK_ERR_FILEOPEN;
    }
    unz_global_info64 gi {};
    if (unzGetGlobalInfo64(uf, &gi) != UNZ_OK) {
        unzClose(uf);
        return TUK_ERR_FILEOPEN;
    }
    if (gi.number_entry == 0 || gi.number_entry > limits.maxEntries) {
        unzClose(uf);
        return TUK_ERR_GENERAL;
    }
    // A folder held is unpacked into itself, wherever its path now leads; a path the caller chose is made with its
    // parents, under the link rule.
    FileResult<OpenFolder> destFolder = FileError{EBADF, std::string()};
    if (held == nullptr)
        destFolder = FileSystem::openFolder(destination, true);
    Fd dest(held != nullptr ? held->openForListing() : destFolder ? destFolder->openForListing() : -1);
    if (dest.fd < 0) {
        noteReason(why, held != nullptr || destFolder ? errno : destFolder.error().error);
        unzClose(uf);
        return TUK_ERR_WRITE;
    }

    TUKSTATUS status = TUK_OK;
    std::uint64_t total = 0;
    std::size_t count = 0;
    std::vector<std::string> parts;
    int err = unzGoToFirstFile(uf);
    if (err != UNZ_OK)
        status = TUK_ERR_GENERAL;
    while (err == UNZ_OK) {
        if (++count > limits.maxEntries) {
            status = TUK_ERR_GENERAL;
            break;
        }
        unz_file_info64 fi {};
        if (unzGetCurrentFileInfo64(uf, &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            status = TUK_ERR_READ;
            break;
        }
        if (fi.size_filename == 0 || fi.size_filename > limits.maxNameLength) {
            status = TUK_ERR_GENERAL;
            break;
        }
        std::string name(fi.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo64(uf, &fi, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
            status = TUK_ERR_READ;
            break;
        }
        name.resize(fi.size_filename);
        bool isFolder = false;
        if (std::strlen(name.c_str()) != name.size() || !splitEntryName(name, limits, parts, isFolder)) {
            if (namesOutside(name))
                noteReason(why, FileReason::kNameOutside);
            status = TUK_ERR_GENERAL;
            break;
        }
        if (fi.uncompressed_size > limits.maxEntrySize) {
            status = TUK_ERR_GENERAL;
            break;
        }
        if (isSpecialEntry(fi)) {
            if (refusedEntry != nullptr)
                *refusedEntry = name;
            status = TUK_ERR_GENERAL;
            break;
        }
        if (unzOpenCurrentFile(uf) != UNZ_OK) {
            status = TUK_ERR_READ;
            break;
        }
        TUKSTATUS entry = TUK_OK;
        int folder = openChain(dest.fd, parts, isFolder ? parts.size() : parts.size() - 1);
        if (folder < 0) {
            noteReason(why, errno);
            entry = TUK_ERR_WRITE;
        } else {
            if (!isFolder)
                entry = extractEntry(uf, folder, parts.back(), fi.uncompressed_size, limits, total, why);
            ::close(folder);
        }
        int closed = unzCloseCurrentFile(uf); // reports a CRC mismatch
        if (entry == TUK_OK && closed != UNZ_OK && !isFolder)
            entry = TUK_ERR_READ;
        if (entry == TUK_ERR_READ) {
            status = TUK_ERR_READ; // a damaged entry; the others still come out
        } else if (entry != TUK_OK) {
            status = entry;
            break;
        }
        err = unzGoToNextFile(uf);
    }
    if (status == TUK_OK && err != UNZ_END_OF_LIST_OF_FILE)
        status = TUK_ERR_READ;
    if (status == TUK_ERR_READ)
        noteReason(why, FileReason::kBadPackage);
    unzClose(uf);
    return status;
}

TUKSTATUS ZipPackage::readComment(const char* zipPath, char* buffer, int size, FileReason* why)
{
    if (!zipPath || !buffer || size < 0)
        return TUK_ERR_BADARG;
    zlib_filefunc64_def io {};
    RegularFile::fillZipFunctions(&io, why);
    unzFile uf = unzOpen2_64(zipPath, &io);
    if (!uf) {
        noteNoArchive(zipPath, why);
        return TUK_ERR_FILEOPEN;
    }
    int n = unzGetGlobalComment(uf, buffer, static_cast<uLong>(size));
    unzClose(uf);
    return n < 0 ? TUK_ERR_READ : TUK_OK;
}
