// Path, header and atomic writing of the settings files.
#include "core/settings/SettingsFile.h"

#include "core/base/Serializer.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileManager.h"

namespace SettingsFile {

namespace {
constexpr unsigned char kMagic[4] = {'H', 'U', 'X', '0'};
constexpr unsigned char kVersion[4] = {1, 0, 0, 0};
} // namespace

bool path(const char* relative, std::string& out)
{
    std::string folder;
    if (!FileManager::getAppSettingDirectory(folder))
        return false;
    out = folder + "/" + relative;
    return true;
}

TUKSTATUS writeHeader(Serializer& serializer, HUXFILETYPE type)
{
    const unsigned int fileType = type;
    const unsigned int zero = 0;
    TUKSTATUS status = serializer.write(const_cast<unsigned char*>(kMagic), 4, 0);
    if (status == TUK_OK)
        status = serializer.write(const_cast<unsigned char*>(kVersion), 4, 0);
    if (status == TUK_OK)
        status = serializer.write(fileType);
    if (status == TUK_OK)
        status = serializer.write(zero);
    return status;
}

TUKSTATUS readHeader(Serializer& serializer)
{
    unsigned char header[16];
    return serializer.read(static_cast<void*>(header), 16);
}

TUKSTATUS write(const std::string& path, HUXFILETYPE type, const std::function<TUKSTATUS(Serializer&)>& body)
{
    AtomicFile file;
    if (file.open(path.c_str()) != TUK_OK)
        return TUK_ERR_FILEOPEN;
    TUKSTATUS status = TUK_OK;
    {
        Serializer serializer(file.handle(), 1);
        status = writeHeader(serializer, type);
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
    mFile = FileManager::openFile(path.c_str(), false);
    if (mFile)
        mSize = FileManager::getFileSize(path.c_str());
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
