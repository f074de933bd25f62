// TUKLabelType: loading a ".vqd" package into a work folder held, reading its names and label data
// (layout in the header) with bounds-checked reads, and the lookups over the installed list.
#include "core/labeltype/TUKLabelType.h"

#include "core/base/FiniteGeometry.h"
#include "core/files/FileManager.h"
#include "core/files/RegularFile.h"
#include "core/files/WorkFolder.h"
#include "core/files/ZipPackage.h"
#include "core/labeltype/LabelTypeSource.h"
#include "core/labeltype/OwnedText.h"
#include "core/text/StringEncode.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include <unistd.h>

// The unpacked folder, a work folder held open: deleted when the last label type holding it lets go.
struct LabelTypeUnpackFolder {
    WorkFolder work;
};

namespace {

constexpr char const* kContents = "VQD_Contents";
constexpr char const* kLabelTypeMagic = "DQV.";
constexpr unsigned kRecordNameBytes = 64;
constexpr unsigned kEntryNameBytes = 8;
// The names of a label type in every language: a few lines; a larger file is no package of ours.
constexpr std::size_t kMaxNameFileBytes = 1u << 20;

// The unsigned decimal number at the start of text (0 when there is none), saturated at 32 bits.
unsigned int leadingTypeId(char const* text)
{
    std::uint64_t value = 0;
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<unsigned>(*text - '0');
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu;
    }
    return static_cast<unsigned int>(value);
}

// A package is unpacked into a new work folder: what is unpacked into and read from it goes relative to the folder
// held, wherever its path leads by then. TUK_ERR_FILEOPEN, with why noted, when it was not made.
TUKSTATUS checkMade(WorkFolder const& work, FileReason* why)
{
    if (work.ok())
        return TUK_OK;
    noteReason(why, work.failure() ? work.failure()->error : EIO);
    return TUK_ERR_FILEOPEN;
}

std::string contentsFile(std::string const& folder, char const* entry)
{
    std::string path = folder;
    FileManager::stringByAppendingPathComponent(path, kContents, true);
    FileManager::stringByAppendingPathComponent(path, entry, true);
    return path;
}

// The package's contents folder in the folder held.
FileResult<OpenFolder> contentsOf(WorkFolder const& work)
{
    return work.folder().folder(kContents);
}

// The regular file entry of the contents folder held, opened to read as a stdio stream; null with why noted.
FILE* openContentsEntry(WorkFolder const& work, char const* entry, FileReason* why)
{
    FileResult<OpenFolder> contents = contentsOf(work);
    if (!contents) {
        noteReason(why, contents.error());
        return nullptr;
    }
    FileResult<int> const opened = contents.value().openFile(entry);
    if (!opened) {
        noteReason(why, opened.error());
        return nullptr;
    }
    FILE* file = ::fdopen(opened.value(), "re");
    if (file == nullptr) {
        noteReason(why, errno);
        ::close(opened.value());
    }
    return file;
}

bool isRegularEntry(WorkFolder const& work, char const* entry)
{
    FileResult<OpenFolder> contents = contentsOf(work);
    if (!contents)
        return false;
    FileResult<Found> const found = contents.value().find(entry);
    return found && found.value() == Found::RegularFile;
}

// A raw run; the const operands pick the raw-run read, not the length-prefixed blob read.
TUKSTATUS readRaw(Serializer& reader, void* const destination, unsigned int const count)
{
    return reader.read(destination, count);
}

// A zero-padded UTF-16LE name of the given byte width as owned UTF-8; null when it is empty or not UTF-16.
TUKSTATUS readName(Serializer& reader, unsigned width, char*& out)
{
    unsigned char raw[kRecordNameBytes] = {};
    TUKSTATUS status = readRaw(reader, raw, width);
    if (status != TUK_OK)
        return status;
    unsigned units = 0;
    while (units < width / 2 && (raw[2 * units] != 0 || raw[2 * units + 1] != 0))
        ++units;
    ownedtext::release(out);
    if (units == 0)
        return TUK_OK;
    StringEncode text(raw, units * 2, CHARCODE_UTF16LE);
    unsigned int length = 0;
    char* utf8 = text.getStringUTF8(length, 0);
    if (utf8 == nullptr)
        return TUK_OK;
    return ownedtext::replace(out, utf8) ? TUK_OK : TUK_ERR_MEMORY;
}

TUKSTATUS readLabelData(Serializer& reader, _LABEL& label)
{
    char magic[4] = {};
    TUKSTATUS status = readRaw(reader, magic, 4);
    if (status != TUK_OK)
        return status;
    if (std::memcmp(magic, kLabelTypeMagic, 4) != 0)
        return TUK_ERR_FILEOPEN;

    if ((status = reader.read(label.version)) != TUK_OK || (status = reader.read(label.category)) != TUK_OK
        || (status = reader.read(label.paperWidth)) != TUK_OK || (status = reader.read(label.paperHeight)) != TUK_OK
        || (status = reader.read(label.leftMargin)) != TUK_OK || (status = reader.read(label.rightMargin)) != TUK_OK
        || (status = reader.read(label.topMargin)) != TUK_OK || (status = reader.read(label.bottomMargin)) != TUK_OK
        || (status = reader.read(label.rotation)) != TUK_OK)
        return status;
    if ((status = readRaw(reader, label.reserved, 2)) != TUK_OK || (status = reader.read(label.densityCount)) != TUK_OK)
        return status;
    // A label of this type must have room on its paper, by the rule a label file is read with.
    if (!FiniteGeometry::paperHasRoom(label.paperWidth, label.paperHeight, label.leftMargin, label.rightMargin,
            label.topMargin, label.bottomMargin))
        return TUK_ERR_FILEOPEN;

    label.density.resize(label.densityCount);
    for (_DENSITY_OFFSET& record : label.density) {
        if ((status = readName(reader, kRecordNameBytes, record.name)) != TUK_OK
            || (status = reader.read(record.count)) != TUK_OK || (status = reader.read(record.value1)) != TUK_OK
            || (status = reader.read(record.value2)) != TUK_OK)
            return status;
        record.entries.resize(record.count);
        for (_TBL_DENSITY& entry : record.entries) {
            if ((status = readName(reader, kEntryNameBytes, entry.name)) != TUK_OK)
                return status;
            for (std::int8_t& offset : entry.offset) {
                char value = 0;
                if ((status = reader.read(value)) != TUK_OK)
                    return status;
                offset = static_cast<std::int8_t>(value);
            }
        }
    }
    // Printing indexes records 0 to 3 and entries 0 and 1 of them: a shorter table is unusable.
    if (label.density.size() < LABEL_DENSITY_RECORDS)
        return TUK_ERR_FILEOPEN;
    for (_DENSITY_OFFSET const& record : label.density)
        if (record.entries.size() < LABEL_DENSITY_ENTRIES)
            return TUK_ERR_FILEOPEN;
    return TUK_OK;
}

std::vector<std::shared_ptr<TUKLabelType>>* installedList()
{
    LabelTypeSource* source = LabelTypeSource::GetInstance();
    return source != nullptr ? source->getTUKLabelTypeRef() : nullptr;
}

int compareModel(char const* a, char const* b)
{
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
}

} // namespace

TUKLabelType::TUKLabelType() = default;

TUKLabelType::TUKLabelType(TUKLabelType const& other)
{
    *this = other;
}

TUKLabelType& TUKLabelType::operator=(TUKLabelType const& other)
{
    if (this == &other)
        return *this;
    mUnpackFolder = other.mUnpackFolder;
    ownedtext::replace(mFileName, other.mFileName);
    ownedtext::replace(mImagePath, other.mImagePath);
    ownedtext::replace(mThumbnailPath, other.mThumbnailPath);
    mLabelTypeID = other.mLabelTypeID;
    ownedtext::replace(mTypeName, other.mTypeName);
    ownedtext::replace(mModelName, other.mModelName);
    ownedtext::replace(mSizeName, other.mSizeName);
    ownedtext::replace(mSizeNameInch, other.mSizeNameInch);
    ownedtext::replace(mSizeString, other.mSizeString);
    ownedtext::replace(mSizeStringInch, other.mSizeStringInch);
    mLabel = other.mLabel;
    return *this;
}

TUKLabelType::~TUKLabelType()
{
    if (mUnpackFolder)
        closeVQDFile();
    releaseStrings();
}

void TUKLabelType::releaseStrings()
{
    ownedtext::release(mFileName);
    ownedtext::release(mImagePath);
    ownedtext::release(mThumbnailPath);
    ownedtext::release(mTypeName);
    ownedtext::release(mModelName);
    ownedtext::release(mSizeName);
    ownedtext::release(mSizeNameInch);
    ownedtext::release(mSizeString);
    ownedtext::release(mSizeStringInch);
}

std::string TUKLabelType::contentsPath(char const* entry) const
{
    return contentsFile(mUnpackFolder->work.path(), entry);
}

TUKSTATUS TUKLabelType::loadVQDFile(char* const& fileName, FileReason* why)
{
    if (mUnpackFolder)
        return TUK_ERR_FILEOPEN;
    auto made = std::make_shared<LabelTypeUnpackFolder>();
    if (checkMade(made->work, why) != TUK_OK)
        return TUK_ERR_FILEOPEN;
    mUnpackFolder = std::move(made);
    WorkFolder const& work = mUnpackFolder->work;

    unsigned int const id = leadingTypeId(fileName);
    std::string package;
    if (fileName == nullptr || !FileManager::getAppSettingDirectory(package))
        return TUK_ERR_GENERAL;
    FileManager::stringByAppendingPathComponent(package, "PaperType", true);
    FileManager::stringByAppendingPathComponent(package, fileName, true);
    if (ZipPackage::unpack(package.c_str(), work.folder(), ZipLimits(), nullptr, why) != TUK_OK)
        return TUK_ERR_GENERAL;

    if (!ownedtext::replace(mFileName, fileName))
        return TUK_ERR_MEMORY;
    mLabelTypeID = id;
    // The pictures are shown by their paths; only what the package unpacked into the folder held is named.
    if (isRegularEntry(work, "LabelImage.png")
        && !ownedtext::replace(mImagePath, contentsPath("LabelImage.png").c_str()))
        return TUK_ERR_MEMORY;
    if (isRegularEntry(work, "LabelThumbnail.png")
        && !ownedtext::replace(mThumbnailPath, contentsPath("LabelThumbnail.png").c_str()))
        return TUK_ERR_MEMORY;

    LabelTypeSource* source = LabelTypeSource::GetInstance();
    TUKSTATUS const names = loadLabelName(source != nullptr ? source->getLangID() : HUXLANGUAGEID_NONE);
    TUKSTATUS const data = loadLabelData(why);
    // A type without its names or a usable density table would break the menus and the print job. The package
    // unpacked, so what is missing or wrong in it was read there; a refused read on the way keeps its reason.
    if ((names != TUK_OK && names != TUK_ERR_MEMORY) || (data != TUK_OK && data != TUK_ERR_MEMORY))
        noteReason(why, FileReason::kBadPackage);
    return names != TUK_OK ? names : data;
}

TUKSTATUS TUKLabelType::closeVQDFile()
{
    bool released = false;
    if (mUnpackFolder) {
        if (mUnpackFolder.use_count() > 1) {
            // A copy still shows pictures from the folder; it deletes it when it closes.
            mUnpackFolder.reset();
            released = true;
        } else {
            // The work folder held goes with it, wherever its path leads now.
            mUnpackFolder.reset();
            released = true;
        }
    }
    releaseStrings();
    mLabelTypeID = 0;
    mLabel = _LABEL();
    return released ? TUK_OK : TUK_ERR_GENERAL;
}

TUKSTATUS TUKLabelType::loadLabelName(HUXLANGUAGEID const& language)
{
    if (!mUnpackFolder)
        return TUK_ERR_GENERAL;
    // Read in the folder held, wherever its path leads now.
    FileResult<OpenFolder> contents = contentsOf(mUnpackFolder->work);
    std::string bytes;
    if (!contents || !contents.value().readWhole("LabelName.txt", kMaxNameFileBytes, bytes))
        return TUK_ERR_FILEOPEN;
    auto const lines = StringEncode::getlines(bytes.data(), static_cast<unsigned int>(bytes.size()), CHARCODE_UTF8,
        CHARCODE_UTF8);
    std::size_t const index = language == HUXLANGUAGEID_NONE ? 0 : static_cast<std::size_t>(language) - 1;
    if (index >= lines.size() || lines[index] == nullptr)
        return TUK_ERR_FILEOPEN;

    // ";" is a set of delimiters: runs of them separate, leading and trailing ones are ignored.
    std::string_view const line(lines[index].get());
    std::string field[4];
    std::size_t count = 0;
    std::size_t position = 0;
    while (count < 4) {
        position = line.find_first_not_of(';', position);
        if (position == std::string_view::npos)
            break;
        std::size_t const end = line.find(';', position);
        field[count++] = line.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
        position = end;
    }
    if (count < 4)
        return TUK_ERR_FILEOPEN;

    std::string const sizeString = field[1] + " [" + field[0] + "] (" + field[3] + ")";
    std::string const sizeStringInch = field[1] + " [" + field[0] + "] (" + field[2] + ")";
    char* made[6] = {};
    char const* from[6] = {field[0].c_str(), field[1].c_str(), field[3].c_str(), field[2].c_str(), sizeString.c_str(),
                           sizeStringInch.c_str()};
    for (int i = 0; i < 6; ++i) {
        if (!ownedtext::replace(made[i], from[i])) {
            for (char*& text : made)
                ownedtext::release(text);
            return TUK_ERR_MEMORY;
        }
    }
    char** members[6] = {&mTypeName, &mModelName, &mSizeName, &mSizeNameInch, &mSizeString, &mSizeStringInch};
    for (int i = 0; i < 6; ++i) {
        ownedtext::release(*members[i]);
        *members[i] = made[i];
    }
    return TUK_OK;
}

TUKSTATUS TUKLabelType::loadLabelData(FileReason* why)
{
    if (!mUnpackFolder)
        return TUK_ERR_GENERAL;
    void* file = openContentsEntry(mUnpackFolder->work, "LabelData.bin", why);
    if (file == nullptr)
        return TUK_ERR_FILEOPEN;
    _LABEL label;
    TUKSTATUS status = TUK_OK;
    {
        Serializer reader(file, 0);
        status = readLabelData(reader, label);
    }
    FileManager::closeFile(file);
    if (status == TUK_OK)
        mLabel = std::move(label);
    return status;
}

char* TUKLabelType::getSizeStringOnUnit() const
{
    LabelTypeSource* source = LabelTypeSource::GetInstance();
    return source != nullptr && source->getUnitOnDislpay() == 2 ? mSizeStringInch : mSizeString;
}

tagTUKSize TUKLabelType::getPaperSize() const
{
    tagTUKSize size;
    size.width = static_cast<float>(mLabel.paperWidth);
    size.height = static_cast<float>(mLabel.paperHeight);
    return size;
}

tagTUKMargin TUKLabelType::getPaperMargin() const
{
    tagTUKMargin margin;
    margin.top = static_cast<float>(mLabel.topMargin);
    margin.bottom = static_cast<float>(mLabel.bottomMargin);
    margin.right = static_cast<float>(mLabel.rightMargin);
    margin.left = static_cast<float>(mLabel.leftMargin);
    return margin;
}

TUKSTATUS TUKLabelType::serialize(Serializer& writer)
{
    TUKSTATUS status = writer.write(mFileName);
    if (status == TUK_OK)
        status = writer.write(mLabelTypeID);
    char* const texts[4] = {mTypeName, mModelName, mSizeName, mSizeNameInch};
    for (int i = 0; i < 4 && status == TUK_OK; ++i)
        status = writer.write(texts[i]);
    return status;
}

TUKSTATUS TUKLabelType::serialize(void* const& buffer, unsigned long& size)
{
    if (buffer == nullptr) {
        char* const texts[5] = {mFileName, mTypeName, mModelName, mSizeName, mSizeNameInch};
        unsigned long total = 4;
        for (char* const& text : texts)
            total += 4 + Serializer::getStringBytes(text);
        size = total;
        return TUK_OK;
    }
    Serializer writer(buffer, size, 1);
    return serialize(writer);
}

TUKLabelType* TUKLabelType::deserialize(Serializer& reader)
{
    TUKLabelType* type = new (std::nothrow) TUKLabelType();
    if (type == nullptr)
        return nullptr;
    // Each string lives in the reader's scratch buffer only until the next read: copy it at once.
    auto readText = [&reader](char*& target) {
        char* text = nullptr;
        return reader.read(text) == TUK_OK && ownedtext::replace(target, text);
    };
    bool ok = readText(type->mFileName) && reader.read(type->mLabelTypeID) == TUK_OK && readText(type->mTypeName)
              && readText(type->mModelName) && readText(type->mSizeName) && readText(type->mSizeNameInch);
    if (!ok) {
        delete type;
        return nullptr;
    }
    return type;
}

bool TUKLabelType::hasVQDName(const char* path)
{
    if (path == nullptr)
        return false;
    std::string_view const whole(path);
    std::size_t const at = whole.find(".vqd");
    if (at == std::string_view::npos || at + 4 != whole.size())
        return false;
    std::string const name = FileManager::getFileName(path);
    if (name.find(".vqd") != 5)
        return false;
    unsigned int const id = leadingTypeId(name.c_str());
    return id >= 10000 && id <= 99999;
}

bool TUKLabelType::isVQDFile(char* const& path, FileReason* why)
{
    if (path == nullptr)
        return false;
    const int fd = RegularFile::openForReading(path, nullptr, RegularFile::Links::Follow, why);
    if (fd < 0)
        return false;
    ::close(fd);
    if (!hasVQDName(path))
        return false;

    // The folder goes whatever happens below, a failed or partial unpack included.
    WorkFolder const folder;
    if (checkMade(folder, why) != TUK_OK)
        return false;
    if (ZipPackage::unpack(path, folder.folder(), ZipLimits(), nullptr, why) != TUK_OK)
        return false;
    void* file = openContentsEntry(folder, "LabelData.bin", why);
    if (file == nullptr)
        return false;
    char magic[4] = {};
    bool const ok = FileManager::readFile(file, magic, 4) == 4 && std::memcmp(magic, kLabelTypeMagic, 4) == 0;
    FileManager::closeFile(file);
    return ok;
}

TUKSTATUS TUKLabelType::addLabelTypeArray(std::vector<std::shared_ptr<TUKLabelType>>& list,
                                          std::shared_ptr<TUKLabelType>& type)
{
    if (!type)
        return TUK_OK;
    // A package installed again under its ID replaces the old type even when its model name changed.
    unsigned int const id = type->getLabelTypeID();
    if (id != 0)
        std::erase_if(list, [id](std::shared_ptr<TUKLabelType> const& listed) {
            return listed && listed->getLabelTypeID() == id;
        });
    for (auto it = list.begin(); it != list.end(); ++it) {
        int const order = compareModel((*it) ? (*it)->getModelName() : nullptr, type->getModelName());
        if (order == 0) {
            *it = type;
            return TUK_OK;
        }
        if (order > 0) {
            list.insert(it, type);
            return TUK_OK;
        }
    }
    list.push_back(type);
    return TUK_OK;
}

std::shared_ptr<TUKLabelType> TUKLabelType::getLabelTypeAtLabelTypeID(unsigned int const& id)
{
    std::shared_ptr<TUKLabelType> found;
    if (auto* list = installedList())
        for (auto const& type : *list)
            if (type && type->getLabelTypeID() == id)
                found = type;
    return found;
}

char* TUKLabelType::getLabelImagePathAtLabelTypeID(unsigned int const& id)
{
    std::shared_ptr<TUKLabelType> const type = getLabelTypeAtLabelTypeID(id);
    return type ? type->getLabelImagePath() : nullptr;
}

char* TUKLabelType::getLabelThumbnailPathAtLabelTypeID(unsigned int const& id)
{
    std::shared_ptr<TUKLabelType> const type = getLabelTypeAtLabelTypeID(id);
    return type ? type->getLabelThumbnailPath() : nullptr;
}

int TUKLabelType::isValidLabelTypeID(unsigned int const& id)
{
    return getLabelTypeAtLabelTypeID(id) ? 1 : 0;
}

void TUKLabelType::selectLabelTypeAtCategory(std::vector<std::shared_ptr<TUKLabelType>>& out,
                                             LABELCATEGORY category)
{
    out.clear();
    auto* list = installedList();
    if (list == nullptr || category < LABELCATEGORY_ALL || category > LABELCATEGORY_OTHER)
        return;
    unsigned const wanted = category == LABELCATEGORY_OTHER ? 0u : static_cast<unsigned>(category);
    for (auto const& type : *list)
        if (type && (category == LABELCATEGORY_ALL || type->mLabel.category == wanted))
            out.push_back(type);
}

unsigned int TUKLabelType::convertLabelTypeID(unsigned short const& nameID, unsigned short const& branch)
{
    return static_cast<unsigned int>(nameID) * 100u + branch;
}

unsigned short TUKLabelType::convertNameID(unsigned int const& id)
{
    return static_cast<unsigned short>(id < 1000 ? id : id / 100);
}

unsigned short TUKLabelType::convertBranchNo(unsigned int const& id)
{
    return static_cast<unsigned short>(id < 1000 ? 0 : id % 100);
}
