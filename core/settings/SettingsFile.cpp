// Paths, atomic writing and reading of the settings files.
#include "core/settings/SettingsFile.h"

#include "core/base/CoreFileHeader.h"
#include "core/base/Serializer.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"
#include "core/files/FileSystem.h"
#include "core/files/LinkRule.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFile {

namespace {

std::mutex gRefusedLock;

std::vector<std::string>& refused()
{
    static std::vector<std::string> paths;
    return paths;
}

void noteIfNotRegular(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return;
    const std::lock_guard<std::mutex> lock(gRefusedLock);
    if (std::find(refused().begin(), refused().end(), path) == refused().end())
        refused().push_back(path);
}

} // namespace

std::vector<std::string> takeNotRegularFiles()
{
    const std::lock_guard<std::mutex> lock(gRefusedLock);
    std::vector<std::string> paths;
    paths.swap(refused());
    return paths;
}

bool path(const char* relative, std::string& out)
{
    std::string folder;
    if (!FileManager::getAppSettingDirectory(folder))
        return false;
    out = folder + "/" + relative;
    return true;
}

Written write(const std::string& path, HUXFILETYPE type, const std::function<TUKSTATUS(Serializer&)>& body)
{
    AtomicFile file(path);
    auto written = [&file](TUKSTATUS status) {
        Written result{status, 0, file.refusingFolder()};
        if (status != TUK_OK && file.failure())
            result.error = file.failure()->error;
        return result;
    };
    if (file.open() != TUK_OK)
        return written(TUK_ERR_FILEOPEN);
    TUKSTATUS status = TUK_OK;
    {
        void* handle = file.file();
        Serializer serializer(handle, 1);
        status = writeHuxFileHeader(serializer, type);
        if (status == TUK_OK)
            status = body(serializer);
    }
    if (status != TUK_OK) {
        file.abort();
        return written(status);
    }
    return written(file.commit() == TUK_OK ? TUK_OK : TUK_ERR_WRITE);
}

Header readHeader(const std::string& path, HUXFILETYPE type)
{
    Reader file(path);
    if (file.handle() == nullptr)
        return Header::Unread;
    unsigned char header[CORE_FILE_HEADER_SIZE] = {};
    auto* stream = static_cast<std::FILE*>(file.handle());
    const std::size_t n = std::fread(header, 1, sizeof header, stream);
    // A read the system refused says nothing of the bytes; only an end of the file does.
    if (n < sizeof header)
        return std::ferror(stream) != 0 ? Header::Unread : Header::Damaged;
    const unsigned char expected[8] = {'H', 'U', 'X', '0', 1, 0, 0, 0};
    const auto stored = static_cast<unsigned int>(header[8]) | static_cast<unsigned int>(header[9]) << 8
        | static_cast<unsigned int>(header[10]) << 16 | static_cast<unsigned int>(header[11]) << 24;
    if (std::memcmp(header, expected, sizeof expected) != 0 || stored != static_cast<unsigned int>(type))
        return Header::Damaged;
    return Header::Whole;
}

FileResult<std::string> setAside(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    char date[16] = "";
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    // The file the user's own link leads to is the one kept; the link stays, and the quit writes through it.
    FileResult<FilePlace> place = FileSystem::writePlace(path);
    if (!place)
        return place.error();
    const std::string base = place->name + ".damaged-" + date;
    for (int n = 1; n < 1000; ++n) {
        const std::string kept = n == 1 ? base : base + "-" + std::to_string(n);
        const FileStatus moved = place->folder.rename(place->name, place->folder, kept, true);
        if (moved)
            return place->folder.pathOf(kept);
        if (moved.error().error != EEXIST)
            return moved.error();
    }
    return FileError{EEXIST, place->folder.pathOf(base)};
}

Reader::Reader(const std::string& path)
{
    // A link of another user is replaced at the next save: what it names must not pass into the program's file.
    if (LinkRule::replacesLink(path))
        return;
    mFile = FileManager::openFile(path.c_str(), false);
    if (mFile)
        mSize = FileManager::getFileSize(path.c_str());
    else
        noteIfNotRegular(path);
}

Reader::Reader(const OpenFolder& folder, const std::string& name)
{
    struct stat st {};
    const FileResult<int> opened = folder.openFile(name, &st);
    if (!opened)
        return;
    FILE* file = ::fdopen(opened.value(), "re");
    if (!file) {
        ::close(opened.value());
        return;
    }
    mFile = file;
    mSize = static_cast<long>(st.st_size);
}

Reader::~Reader()
{
    if (mFile)
        FileManager::closeFile(mFile);
}

long Reader::position() const
{
    return FileManager::getFilePosition(mFile);
}

bool Reader::exhausted(long positionBefore) const
{
    const long now = position();
    return now < 0 || now <= positionBefore || now >= mSize;
}

} // namespace SettingsFile
