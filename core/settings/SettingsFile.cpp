// Paths, atomic writing and reading of the settings files.
#include "core/settings/SettingsFile.h"

#include "core/base/CoreFileHeader.h"
#include "core/base/Serializer.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"
#include "core/files/LinkRule.h"

#include <algorithm>
#include <mutex>
#include <sys/stat.h>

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

TUKSTATUS write(const std::string& path, HUXFILETYPE type, const std::function<TUKSTATUS(Serializer&)>& body)
{
    AtomicFile file(path);
    if (file.open() != TUK_OK)
        return TUK_ERR_FILEOPEN;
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
        return status;
    }
    return file.commit() == TUK_OK ? TUK_OK : TUK_ERR_WRITE;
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
