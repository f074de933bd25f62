// File-system operations of the core over POSIX and std::filesystem; see FileManager.h.
#include "core/files/FileManager.h"

#include "core/files/AtomicFile.h"
#include "core/files/FileReason.h"
#include "core/files/FileSystem.h"
#include "core/files/HomeFolders.h"
#include "core/files/RegularFile.h"
#include "core/files/WorkFolder.h"
#include "core/files/ZipPackage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <iconv.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- text encodings of listed names ----

bool convert(const std::string& in, const char* from, const char* to, std::string& out)
{
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result;
    // Four output bytes for each input byte, plus 16 for an empty or tiny name; should that still
    // be too little, iconv reports E2BIG and the loop goes on with an emptied chunk from where src
    // stopped.
    std::vector<char> chunk(4 * in.size() + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = chunk.data();
        std::size_t dstLeft = chunk.size();
        std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        result.append(chunk.data(), chunk.size() - dstLeft);
        // Bytes that are invalid in the source encoding, or a character cut off at the end, fail
        // the whole conversion. decodes() relies on this to tell encodings apart.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) { // flush a stateful encoding's shift sequence
        char* dst = chunk.data();
        std::size_t dstLeft = chunk.size();
        ok = ::iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
        result.append(chunk.data(), chunk.size() - dstLeft);
    }
    ::iconv_close(cd);
    // The caller's string is written on success alone, so after a failure it still holds what it
    // held before.
    if (ok)
        out = std::move(result);
    return ok;
}

bool isAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

bool decodes(const std::string& bytes, const char* encoding)
{
    // ASCII is judged by the byte values, without iconv; the other encodings are tried by
    // converting to UTF-8 and dropping the text.
    if (std::strcmp(encoding, "ASCII") == 0)
        return isAscii(bytes);
    std::string ignored;
    return convert(bytes, encoding, "UTF-8", ignored);
}

// The name as written in the encoding the probe picks: the encodings are tried on the name's
// Shift-JIS bytes, so ASCII and names Shift-JIS cannot write stay UTF-8, Japanese names come
// out as Shift-JIS bytes.
std::string probeName(const std::string& utf8)
{
    static const char* const kProbe[] = {"UTF-8", "ASCII", "CP932", "EUC-JP", "MACINTOSH", "CP1251", "CP1252",
        "CP1253", "CP1254", "CP1250", "ISO-8859-1", "UTF-16"};
    std::string sjis;
    // A name that is not valid UTF-8, or has a character CP932 lacks, goes back byte for byte as
    // it was.
    if (!decodes(utf8, "UTF-8") || !convert(utf8, "UTF-8", "CP932", sjis))
        return utf8;
    const char* chosen = nullptr;
    // Tried ahead of the table because ISO-2022-JP uses bytes below 0x80 only: such a name would
    // pass the UTF-8 probe first and never be recognised by its escape byte.
    if (sjis.find('\x1b') != std::string::npos && decodes(sjis, "ISO-2022-JP"))
        chosen = "ISO-2022-JP";
    // The first encoding that fits wins, so the order of the table matters. The name テスト is 83 65
    // 83 58 83 67 in CP932: 0x83 cannot start a UTF-8 character and is not ASCII, so CP932 is
    // chosen and those bytes are returned.
    for (std::size_t i = 0; !chosen && i < sizeof kProbe / sizeof kProbe[0]; ++i)
        if (decodes(sjis, kProbe[i]))
            chosen = kProbe[i];
    if (!chosen || std::strcmp(chosen, "UTF-8") == 0 || std::strcmp(chosen, "ASCII") == 0)
        return utf8;
    std::string out;
    return convert(utf8, "UTF-8", chosen, out) ? out : utf8;
}

// ---- copying ----

template <typename T>
FileStatus copyStatusOf(const FileResult<T>& result)
{
    if (result)
        return {};
    return result.error();
}

// The writer's own reason, else the system's last word on the step that failed it.
FileError writerFailure(const AtomicFile& out, int error)
{
    // AtomicFile keeps the first failure with its place, which says more than the error number
    // passed in; that one serves when the writer noted nothing.
    return out.failure() ? *out.failure() : FileError{error, out.targetPath()};
}

// Copies the regular file open as in (its status st, the caller's descriptor, closed here) over what the written
// place holds, through AtomicFile.
FileStatus copyRegularFrom(int in, const struct stat& st, const char* source, const char* destination)
{
    auto place = FileSystem::writePlace(destination);
    // Looked up before the writer puts anything in place, since afterwards a new file could not be
    // told from a replaced one. A place that cannot be resolved counts as Missing here; out.open()
    // resolves the same path again and reports the reason.
    auto found = place ? place->folder.find(place->name) : FileResult<Found>(Found::Missing);
    const bool replacing = found && found.value() == Found::RegularFile;
    AtomicFile out(destination);
    // Holds the first failure instead of returning at once, so that each way out of the loop
    // passes the one close of the source descriptor.
    std::optional<FileError> failed;
    if (out.open() != TUK_OK)
        failed = writerFailure(out, EIO);
    std::vector<char> buffer(64 * 1024);
    while (!failed) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = FileError{errno, source};
        if (n <= 0)
            break;
        if (out.write(buffer.data(), static_cast<std::size_t>(n)) != TUK_OK)
            failed = writerFailure(out, EIO);
    }
    ::close(in);
    // The stream is emptied before the times are set: bytes still buffered would be written by
    // commit() and move the modification time to now.
    if (!failed && std::fflush(out.file()) != 0)
        failed = writerFailure(out, errno);
    // Returning here destroys the writer uncommitted, which drops its temporary file and leaves
    // the destination as it was.
    if (failed)
        return *failed;
    // keep the source's times, as a copy of the system does; and its mode, unless a file is replaced, which keeps
    // the mode the user gave it
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    (void)::futimens(out.fd(), times); // times are a courtesy; the copy stands without them
    // A new file takes the source's permission bits without setuid, setgid or sticky, so 04755
    // becomes 0755. Both this and the times go to the temporary file, so they must come before
    // commit(), which closes the descriptor.
    if (!replacing)
        (void)::fchmod(out.fd(), st.st_mode & 0777);
    if (out.commit() != TUK_OK)
        return writerFailure(out, EIO);
    return {};
}

// Copies the regular file source over what the written place holds; a link at source is followed unless links
// says so.
FileStatus copyRegular(const char* source, const char* destination,
    RegularFile::Links links = RegularFile::Links::Follow)
{
    struct stat st {};
    const FileResult<int> opened = RegularFile::open(source, &st, links);
    if (!opened)
        return copyStatusOf(opened);
    // The descriptor passes to copyRegularFrom, which closes it on success and on failure; it must
    // not be closed here as well.
    return copyRegularFrom(opened.value(), st, source, destination);
}

// Copies name of the folder fromFolder (its path source) into the folder to as toName: regular files and folders
// only, each opened without following a link and without waiting on a FIFO, and judged from its descriptor.
// Anything else is named and stops the copy.
FileStatus copyRegularTree(int fromFolder, const char* name, const std::string& source, const OpenFolder& to,
    const std::string& toName, int depth)
{
    // The top call passes 0, so levels 0 to 256 are copied and the next one stops with ELOOP. Each
    // level keeps its folders open while it descends, so the limit also bounds the descriptors in
    // use.
    if (depth > 256)
        return FileError{ELOOP, source};
    const int fd = ::openat(fromFolder, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A link refuses with ELOOP, a socket with ENXIO: what it is tells the user more.
        const int error = errno;
        struct stat st {};
        // The name is looked at again without following a link. If it has vanished or is a regular
        // file or folder, the error of the open stands, for example EACCES for an unreadable file.
        const bool other = error != ENOENT && ::fstatat(fromFolder, name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        return FileError{other ? FileReason::kNotRegularFile : error, source};
    }
    struct stat st {};
    // Read from the open descriptor, so the type that is judged belongs to the very file that is
    // copied, even when the name is given to something else meanwhile.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return FileError{error, source};
    }
    if (S_ISREG(st.st_mode)) {
        // O_NONBLOCK was needed for the open alone; it is taken off before the descriptor goes to
        // the copy loop, which does not handle EAGAIN.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return copyRegularFrom(fd, st, source.c_str(), to.pathOf(toName).c_str());
    }
    if (!S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FileError{FileReason::kNotRegularFile, source};
    }
    // On success the stream owns fd and closedir() closes it; on failure it is still ours and has
    // to be closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(fd);
        return FileError{error, source};
    }
    // The listing is read to its end before the target folder is made, so that a folder created by
    // this copy cannot turn up among the entries to copy.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    // The owner's rwx bits are added because the entries have to be written into the new folder: a
    // source folder of mode 0555 is asked for as 0755.
    FileStatus status = copyStatusOf(to.makeFolder(toName, (st.st_mode & 0777) | 0700));
    // Carries the error of makeFolder on, so made has a value whenever status is good; the loop
    // below uses made.value() under that condition.
    auto made = status ? to.folder(toName) : FileResult<OpenFolder>(status.error());
    if (status && !made)
        status = made.error();
    // Stops at the first failure and keeps it. The entries are opened relative to dirfd(dir), so
    // the listing must stay open until the loop has ended.
    for (std::size_t i = 0; status && i < names.size(); ++i)
        status = copyRegularTree(::dirfd(dir), names[i].c_str(), source + "/" + names[i], made.value(), names[i],
            depth + 1);
    ::closedir(dir);
    return status;
}

// Copies source into the folder to as name; links are copied as links, never followed.
FileStatus copyTree(const std::string& source, const OpenFolder& to, const std::string& name)
{
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0)
        return copyStatusOf(FileStatus(FileError{errno, source}));
    if (S_ISLNK(st.st_mode)) {
        // One byte more than the link's reported length, for the terminating zero. Some links,
        // such as those in /proc, report a length of 0; they get 4096 bytes.
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
        ssize_t n = ::readlink(source.c_str(), target.data(), target.size());
        if (n < 0)
            return FileError{errno, source};
        // readlink cuts a long target without an error, so a full buffer means it may be
        // incomplete. With a reported length of 10 the buffer has 11 bytes: 10 read fit with their
        // zero, 11 are refused.
        if (static_cast<std::size_t>(n) >= target.size())
            return FileError{ENAMETOOLONG, source}; // grown since its status was read
        target[static_cast<std::size_t>(n)] = '\0';
        return copyStatusOf(to.makeLink(name, target.data()));
    }
    // lstat saw a regular file here, so a link found at the open has taken its place since and is
    // refused rather than followed.
    if (S_ISREG(st.st_mode))
        return copyRegular(source.c_str(), to.pathOf(name).c_str(), RegularFile::Links::Refuse);
    if (!S_ISDIR(st.st_mode))
        return FileError{FileReason::kNotRegularFile, source};
    if (FileStatus folderMade = copyStatusOf(to.makeFolder(name, (st.st_mode & 0777) | 0700)); !folderMade)
        return folderMade;
    auto made = to.folder(name);
    if (!made)
        return copyStatusOf(made);
    DIR* dir = ::opendir(source.c_str());
    if (!dir)
        return FileError{errno, source};
    // The names are collected and the listing closed before descending, so no directory stream
    // stays open while the subfolders are copied.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const std::string& entry : names)
        if (FileStatus copied = copyTree(source + "/" + entry, made.value(), entry); !copied)
            return copied;
    return {};
}

// A folder named with a slash at its end is the folder itself.
std::string withoutTrailingSlashes(std::string path)
{
    // Stops at one character, so the root folder keeps its name: "/a//" becomes "/a" and "//"
    // becomes "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool existsNoFollow(const char* path)
{
    struct stat st {};
    // On false, errno still says why, and copy() reports it for a source it cannot find; nothing
    // may be called in between.
    return ::lstat(path, &st) == 0;
}

} // namespace

// ---- files ----

bool FileManager::fileExists(const char* path, bool noFolder)
{
    if (!path || !*path)
        return false;
    struct stat st {};
    // These four errors mean that the path leads nowhere, a dangling link included. After another
    // error, such as EACCES on a folder of the path, something may well be there and the answer is
    // true, whatever noFolder asks.
    if (::stat(path, &st) != 0)
        return !(errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP);
    return !noFolder || !S_ISDIR(st.st_mode);
}

bool FileManager::isDirectory(const char* path)
{
    struct stat st {};
    return path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileManager::writable(const char* path)
{
    // access() asks with the real user id and follows links; for a folder, true means that entries
    // may be made in it.
    return path && *path && ::access(path, W_OK) == 0;
}

long FileManager::getFileSize(const char* path)
{
    struct stat st {};
    // 0 stands for a file that cannot be looked up as well as for an empty one, so callers that
    // must tell them apart have to ask fileExists() too.
    if (!path || ::stat(path, &st) != 0)
        return 0;
    return static_cast<long>(st.st_size);
}

long FileManager::fileMTime(const char* path)
{
    struct stat st {};
    if (!path || ::stat(path, &st) != 0)
        return 0;
    return static_cast<long>(st.st_mtime);
}

FileStatus FileManager::copy(const char* source, const char* destination, OtherFiles others)
{
    // The pointers are compared here, not the texts. Equal texts at different addresses pass this
    // test and end with EEXIST below, since the source is then also the destination.
    if (!source || !destination || source == destination)
        return FileError{EINVAL, destination ? destination : ""};
    if (!existsNoFollow(source))
        return FileError{errno, source};
    // A dangling link counts as present too. The clean-up after a failed copy depends on this
    // check: it removes whatever stands under the destination's name.
    if (existsNoFollow(destination))
        return FileError{EEXIST, destination};
    std::string src = source;
    std::string dst = destination;
    while (src.size() > 1 && src.back() == '/')
        src.pop_back();
    // The added slash keeps siblings apart: with "/a/b" as source, "/a/b/c" is refused and "/a/bc"
    // is allowed.
    if (dst.compare(0, src.size() + 1, src + "/") == 0)
        return FileError{EINVAL, dst}; // a folder copied into itself would never end
    auto place = FileSystem::placeOf(dst);
    if (!place)
        return copyStatusOf(place);
    // AT_FDCWD lets the first openat take the whole source path, relative or absolute; deeper
    // levels pass the open parent folder and a bare name.
    FileStatus copied = others == OtherFiles::Refused
        ? copyRegularTree(AT_FDCWD, src.c_str(), src, place->folder, place->name, 0)
        : copyTree(src, place->folder, place->name);
    if (!copied)
        // nothing was at the destination before: remove the partial copy
        (void)place->folder.remove(place->name); // what cannot be removed of it is no file of the user's
    return copied;
}

FileStatus FileManager::move(const char* source, const char* destination)
{
    if (!source || !destination)
        return FileError{EINVAL, destination ? destination : ""};
    const FileStatus renamed = FileSystem::rename(source, destination);
    // Only another file system makes a copy worth trying; any other reason would stop the copy too.
    if (renamed || renamed.error().error != EXDEV)
        return copyStatusOf(renamed);
    if (!writable(source))
        return FileError{EACCES, source};
    // copy() refuses an existing destination with EEXIST and clears away its own partial result,
    // so the source is untouched when this returns.
    if (const FileStatus copied = copy(source, destination); !copied)
        return copied;
    const FileStatus removed = remove(source);
    if (!removed)
        (void)remove(destination); // the copy goes again; the source stands, and the failure is the move's
    return removed;
}

FileStatus FileManager::update(const char* source, const char* destination, OtherFiles others)
{
    if (!source || !destination || source == destination)
        return FileError{EINVAL, destination ? destination : ""};
    const RegularFile::Links sourceLinks =
        others == OtherFiles::Refused ? RegularFile::Links::Refuse : RegularFile::Links::Follow;
    long sourceTime = fileMTime(source);
    // What the destination's own links lead to; a link of another user is no file of ours, whatever its time.
    auto place = FileSystem::writePlace(destination);
    if (!place)
        return copyStatusOf(place);
    struct stat d {};
    auto found = place->folder.find(place->name, &d);
    if (!found)
        return copyStatusOf(found);
    const bool present = found.value() != Found::Missing;
    const bool foreignLink = found.value() == Found::ForeignLink;
    // Equal times count as up to date: a destination of 100 is kept for a source of 100 and
    // renewed for one of 101. Whole seconds are compared, and a destination time of 0 never counts
    // as current.
    if (present && !foreignLink && d.st_mtime != 0 && d.st_mtime >= sourceTime)
        return {};
    struct stat s {};
    // With other files refused, lstat shows a link as a link, which the next test turns away;
    // otherwise stat judges what the link leads to.
    const int stated = others == OtherFiles::Refused ? ::lstat(source, &s) : ::stat(source, &s);
    if (stated == 0 && !S_ISREG(s.st_mode) && !S_ISDIR(s.st_mode) && others == OtherFiles::Refused)
        return FileError{FileReason::kNotRegularFile, source};
    // Replaced in one step, so that the old file survives a failed copy.
    if (stated == 0 && S_ISREG(s.st_mode) && (!present || foreignLink || found.value() == Found::RegularFile))
        return copyRegular(source, destination, sourceLinks);
    // Left for this path are cases a single rename cannot settle, such as a folder as source or a
    // folder in the destination's place. copy() refuses an existing destination, so the old entry
    // has to go first.
    if (present)
        if (FileStatus removed = copyStatusOf(place->folder.remove(place->name)); !removed)
            return removed;
    // The resolved place is passed on, not the name given, so a link of the user's own stays and
    // the copy lands where it leads.
    return copy(source, place->path().c_str(), others);
}

FileStatus FileManager::replace(const char* source, const char* destination)
{
    if (!source || !destination || !*destination)
        return FileError{EINVAL, destination ? destination : ""};
    struct stat s {};
    if (::stat(source, &s) != 0 || !S_ISREG(s.st_mode))
        return FileError{errno == 0 || S_ISREG(s.st_mode) ? errno : FileReason::kNotRegularFile, source};
    // The user's own links are followed, another user's link is replaced: only a folder, pipe or device refuses.
    auto place = FileSystem::writePlace(destination);
    if (!place)
        return place.error();
    auto found = place->folder.find(place->name);
    if (!found)
        return found.error();
    // Checked before the copy starts, so a folder or device in the way is reported under the
    // destination's name and no temporary file is made for it.
    if (found.value() == Found::Folder || found.value() == Found::NotAFile)
        return FileError{found.value() == Found::Folder ? EISDIR : FileReason::kNotRegularFile, destination};
    return copyRegular(source, destination);
}

FileStatus FileManager::copyInto(const char* source, const OpenFolder& folder, const std::string& name)
{
    struct stat st {};
    // The source is opened first, so that one which cannot be read leaves no empty file in the
    // folder.
    const FileResult<int> opened = RegularFile::open(source, &st);
    if (!opened)
        return opened.error();
    const int in = opened.value();
    // The owner's read and write bits are added to the source's: 0444 is asked for as 0644. The
    // bytes then go straight into the named file, not through AtomicFile, so an unfinished copy is
    // visible under its name until this returns.
    const FileResult<int> made = folder.createFile(name, O_WRONLY, (st.st_mode & 0777) | 0600);
    // Nothing was created by this call yet, so name is not removed on this way out; it may belong
    // to an earlier file.
    if (!made) {
        ::close(in);
        return made.error();
    }
    const int out = made.value();
    std::optional<FileError> failed;
    std::vector<char> buffer(64 * 1024);
    while (!failed) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = FileError{errno, source};
        if (n <= 0)
            break;
        // write() may take less than it was given: if 40000 of 65536 bytes go out, the next round
        // starts at 40000 with 25536 left. The next read waits until the buffer is done.
        for (ssize_t done = 0; !failed && done < n;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (put < 0 && errno == EINTR)
                continue;
            // A write that takes nothing without an error would repeat forever, so it is treated
            // as a full disk.
            if (put <= 0)
                failed = FileError{put < 0 ? errno : ENOSPC, folder.path()};
            else
                done += put;
        }
    }
    ::close(in);
    // The close comes first in the condition so that it runs after a failure too. An error the
    // system reports this late still fails the copy, but does not replace an earlier reason.
    if (::close(out) != 0 && !failed)
        failed = FileError{errno, folder.path()};
    if (failed) {
        (void)folder.remove(name);
        return *failed;
    }
    return {};
}

FileStatus FileManager::replace(const OpenFolder& folder, const std::string& name, const char* destination)
{
    if (!destination || !*destination)
        return FileError{EINVAL, destination ? destination : ""};
    struct stat st {};
    // This descriptor must be closed on each way out from here on: by the error branch below, or
    // by copyRegularFrom at the end.
    const FileResult<int> opened = folder.openFile(name, &st);
    if (!opened)
        return opened.error();
    auto place = FileSystem::writePlace(destination);
    // An unresolved place, a failed lookup and an unsuitable target are gathered in found, so one
    // branch closes the source and returns the reason.
    auto found = place ? place->folder.find(place->name) : FileResult<Found>(place.error());
    if (found && (found.value() == Found::Folder || found.value() == Found::NotAFile))
        found = FileError{found.value() == Found::Folder ? EISDIR : FileReason::kNotRegularFile, destination};
    if (!found) {
        ::close(opened.value());
        return found.error();
    }
    return copyRegularFrom(opened.value(), st, folder.pathOf(name).c_str(), destination);
}

FileStatus FileManager::remove(const char* path)
{
    if (!path || !*path)
        return FileError{EINVAL, ""};
    // Without its trailing slash "dir/" names the entry dir in its parent folder, which is the
    // form the removal works on.
    auto place = FileSystem::placeOf(withoutTrailingSlashes(path));
    if (!place)
        return place.error();
    // A folder of another disk is left as it is and named by its path (EXDEV).
    return place->folder.remove(place->name);
}

FileStatus FileManager::makeFolder(const char* path, bool withParents)
{
    if (!path || !*path)
        return FileError{EINVAL, ""};
    // The folder is opened in passing and the handle dropped; the caller gets the status alone.
    if (withParents)
        return copyStatusOf(FileSystem::openFolder(path, true));
    auto place = FileSystem::placeOf(withoutTrailingSlashes(path));
    if (!place)
        return copyStatusOf(place);
    return copyStatusOf(place->folder.makeFolder(place->name, 0777));
}

// ---- stdio handles ----

void* FileManager::openFile(const char* path, bool forWriting)
{
    if (!path)
        return nullptr;
    if (!forWriting)
        return RegularFile::fopenForReading(path);
    auto place = FileSystem::writePlace(path);
    if (!copyStatusOf(place))
        return nullptr;
    // writePlace has already followed the links that may be followed, so a link still standing at
    // the last name makes the open fail. O_TRUNC empties an existing file at once: writers that
    // must keep the old content until the end use AtomicFile.
    const int fd = ::openat(place->folder.fd(), place->name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
        0666);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "w+");
    // When fdopen fails it has not taken over the descriptor, which would otherwise stay open.
    if (file == nullptr)
        ::close(fd);
    return file;
}

long FileManager::readFile(void* file, void* buffer, int count)
{
    if (!file || !buffer || count <= 0)
        return 0;
    // A count below the one asked for means end of file or an error, and 0 also stands for bad
    // arguments; the stream's own flags tell them apart.
    return static_cast<long>(std::fread(buffer, 1, static_cast<std::size_t>(count), static_cast<FILE*>(file)));
}

long FileManager::writeFile(void* file, const void* data, int count)
{
    if (!file || !data || count <= 0)
        return 0;
    return static_cast<long>(std::fwrite(data, 1, static_cast<std::size_t>(count), static_cast<FILE*>(file)));
}

int FileManager::closeFile(void* file)
{
    if (!file)
        return EOF;
    return std::fclose(static_cast<FILE*>(file));
}

void FileManager::fileFlush(void* file)
{
    if (file)
        std::fflush(static_cast<FILE*>(file));
}

long FileManager::getFilePosition(void* file)
{
    if (!file)
        return -1;
    return static_cast<long>(::ftello(static_cast<FILE*>(file)));
}

long FileManager::setFilePosition(void* file, long long offset)
{
    if (!file)
        return -1;
    if (::fseeko(static_cast<FILE*>(file), static_cast<off_t>(offset), SEEK_SET) != 0)
        return -1;
    // Returns the position reached, so 0 is a success and -1 the failure. Seeking beyond the end
    // is allowed by stdio and does not fail by itself.
    return static_cast<long>(::ftello(static_cast<FILE*>(file)));
}

// ---- the application's folders ----

bool FileManager::getDesktopDirectory(std::string& path)
{
    std::string home = HomeFolders::home();
    // Without a home folder path is left as the caller passed it, here and in the label folder
    // below.
    if (home.empty())
        return false;
    path = HomeFolders::userDir("XDG_DESKTOP_DIR", "Desktop");
    return true;
}

bool FileManager::getLabelDirectory(std::string& path)
{
    std::string home = HomeFolders::home();
    if (home.empty())
        return false;
    path = HomeFolders::userDir("XDG_DOCUMENTS_DIR", "Documents");
    stringByAppendingPathComponent(path, "Varnetta", true);
    return true;
}

bool FileManager::getAppSettingDirectory(std::string& path)
{
    std::string base = HomeFolders::dataHome();
    if (base.empty())
        return false;
    // The component brings two levels at once, as only its outer slashes are trimmed. The path is
    // put together here without creating the folders.
    stringByAppendingPathComponent(base, "Varnetta/.Varnetta", true);
    path = base;
    return true;
}

bool FileManager::getTempDirectory(std::string& path, int kind)
{
    // Kind 0 is the system's temporary folder and cannot fail; any other value asks for the root
    // of the work folders, which can.
    if (kind == 0) {
        path = WorkFolder::systemTempFolder();
        return true;
    }
    return WorkFolder::rootPath(path) == TUK_OK;
}

// ---- paths and listings ----

void FileManager::stringByAppendingPathComponent(std::string& path, std::string component, bool asPathComponent)
{
    // Plain text joining, without a separator: "/a/b" and ".txt" give "/a/b.txt".
    if (!asPathComponent) {
        path += component;
        return;
    }
    // The slashes at the joint are reduced to one and those at the end dropped: "/a//" with "//b/"
    // gives "/a/b". The result is built aside and moved into path last.
    std::string result = path;
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    // A component of slashes alone is erased whole, so nothing is appended to the path.
    std::size_t skip = component.find_first_not_of('/');
    component.erase(0, skip == std::string::npos ? component.size() : skip);
    if (!component.empty()) {
        // No slash is added after the root, which gives "/b" and not "//b", or to an empty path,
        // which would turn a relative name into an absolute one.
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += component;
    }
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    path = std::move(result);
}

std::string FileManager::getFileName(const char* path)
{
    if (!path)
        return std::string();
    const std::string all = path;
    // The first character picks the separator for the whole path: "C:\dir\a.txt" gives "a.txt",
    // while "dir/a.txt" has no backslash and comes back whole.
    const char separator = all.empty() || all[0] != '/' ? '\\' : '/';
    std::string last;
    std::size_t start = 0;
    // Remembers the last piece that is not empty, so slashes at the end do no harm: "/a/b/" yields
    // "a", then "b", then an empty piece that is skipped. The result is "b".
    while (start <= all.size()) {
        std::size_t end = all.find(separator, start);
        if (end == std::string::npos)
            end = all.size();
        if (end > start)
            last = all.substr(start, end - start);
        start = end + 1;
    }
    // A path made of separators alone, such as "/", has no piece and is returned itself.
    return last.empty() ? all : last;
}

std::vector<std::string> FileManager::contentsOfDirectoryAtPath(const char* path)
{
    int error = 0;
    // The reason is dropped, so a folder that cannot be read looks like an empty one; callers that
    // care use the overload with error.
    return contentsOfDirectoryAtPath(path, error);
}

std::vector<std::string> FileManager::contentsOfDirectoryAtPath(const char* path, int& error)
{
    std::vector<std::string> names;
    error = 0;
    if (!path) {
        error = EINVAL;
        return names;
    }
    DIR* dir = ::opendir(path);
    if (!dir) {
        error = errno;
        return names;
    }
    while (dirent* e = ::readdir(dir)) {
        // Leaves out ".", ".." and every hidden entry. The names come in the order the system
        // lists them, unsorted, and after probeName their bytes can differ from those on disk.
        if (e->d_name[0] != '.')
            names.push_back(probeName(e->d_name));
    }
    ::closedir(dir);
    return names;
}

// ---- ZIP ----

bool FileManager::zip(const char* folder, const char* zipPath, const char* comment)
{
    // The three ZIP calls reduce the package's status to true or false; a caller that needs the
    // kind of failure has to call ZipPackage itself.
    return ZipPackage::pack(folder, zipPath, comment) == TUK_OK;
}

bool FileManager::unzip(const char* zipPath, const char* destination)
{
    return ZipPackage::unpack(zipPath, destination) == TUK_OK;
}

bool FileManager::getZipComment(const char* zipPath, char* buffer, int size)
{
    return ZipPackage::readComment(zipPath, buffer, size) == TUK_OK;
}
