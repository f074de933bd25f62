// TUKTemplateList: template entries, their record, name lookup and sorting.
#include "core/label/TUKTemplateList.h"

#include "core/base/Serializer.h"
#include "core/database/DatabaseManager.h"
#include "core/files/FileManager.h"
#include "core/label/Label.h"
#include "core/label/LabelDocumentSettings.h"
#include "core/label/LabelManager.h"

#include <new>

// Fills, stores, sorts and looks up the entries of the template lists. readTemplateFile builds an
// entry from a file on disk, serialize and loadSerializeData carry it to a record and back in one
// fixed field order, and templateNameExists searches the lists that LabelDocumentSettings holds.
// Construction from another entry and assignment share copyMember, and sortTemplateList relies on
// both when it shifts entries, so a new field has to be added there, in clear and in both record
// directions.
TUKTemplateList::TUKTemplateList(TUKTemplateList const& other)
{
    copyMember(other);
}

TUKTemplateList& TUKTemplateList::operator=(TUKTemplateList const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

void TUKTemplateList::copyMember(TUKTemplateList const& other)
{
    mTemplateName = other.mTemplateName;
    mFilePath = other.mFilePath;
    mTemplateImagePath = other.mTemplateImagePath;
    mFileTime = other.mFileTime;
    mType = other.mType;
}

void TUKTemplateList::clear()
{
    mTemplateName.clear();
    mFilePath.clear();
    mTemplateImagePath.clear();
    mFileTime = 0;
    mType = HUXFILETYPE_LABEL_TEMPLATE;
}

// The path stays stored for a database template and is only withheld here; serialize writes it
// whatever the type.
char* TUKTemplateList::getTemplateImagePath()
{
    return mType == HUXFILETYPE_LABEL_TEMPLATE ? mTemplateImagePath.data() : nullptr;
}

TUKSTATUS TUKTemplateList::sortTemplateList(std::vector<TUKTemplateList>& list)
{
    // Insertion before the first greater name keeps equal names in their order.
    std::vector<TUKTemplateList> sorted;
    sorted.reserve(list.size());
    for (auto const& entry : list) {
        auto at = sorted.begin();
        // Equal names are stepped over, so a later duplicate lands behind the earlier one. Bytes
        // decide, not the alphabet: "B" (0x42) comes before "a" (0x61).
        while (at != sorted.end() && at->mTemplateName.compare(entry.mTemplateName) <= 0)
            ++at;
        sorted.insert(at, entry);
    }
    // The caller's list is replaced only once the sorted copy is complete.
    list = std::move(sorted);
    return TUK_OK;
}

TUKSTATUS TUKTemplateList::serialize(Serializer& writer)
{
    // The first failure is kept and skips the remaining writes. loadSerializeData has to read in
    // this same order.
    TUKSTATUS status = writer.write(mTemplateName.data());
    if (status == TUK_OK)
        status = writer.write(mFilePath.data());
    if (status == TUK_OK)
        status = writer.write(mTemplateImagePath.data());
    if (status == TUK_OK)
        status = writer.write(mFileTime);
    if (status == TUK_OK)
        status = writer.write(static_cast<int>(mType));
    return status;
}

TUKSTATUS TUKTemplateList::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        // Of the 24 fixed bytes, 12 are the i64 file time and the i32 type; the other 12 leave 4
        // for each of the three strings, on top of what getStringBytes counts.
        size = 24ul + Serializer::getStringBytes(mTemplateName.data()) + Serializer::getStringBytes(mFilePath.data())
            + Serializer::getStringBytes(mTemplateImagePath.data());
        return TUK_OK;
    }
    Serializer writer(buffer, size, 1);
    return serialize(writer);
}

TUKSTATUS TUKTemplateList::loadSerializeData(Serializer& reader)
{
    std::string* strings[] = {&mTemplateName, &mFilePath, &mTemplateImagePath};
    for (std::string* s : strings) {
        char* text = nullptr;
        TUKSTATUS status = reader.read(text);
        if (status != TUK_OK)
            return status;
        // The text is added to what the string already holds, so an entry meant to take the
        // record's values alone must start empty, as the new one in deserialize does.
        if (text)
            s->append(text);
    }
    TUKSTATUS status = reader.read(mFileTime);
    if (status != TUK_OK)
        return status;
    // Reading into a plain int first leaves mType as it was when the read fails.
    int type = 0;
    status = reader.read(type);
    if (status == TUK_OK)
        mType = static_cast<HUXFILETYPE>(type);
    return status;
}

TUKTemplateList* TUKTemplateList::deserialize(Serializer& reader)
{
    auto* entry = new (std::nothrow) TUKTemplateList();
    if (!entry)
        return nullptr;
    if (entry->loadSerializeData(reader) != TUK_OK) {
        delete entry;
        return nullptr;
    }
    return entry;
}

TUKSTATUS TUKTemplateList::templateNameExists(char* const& name, HUXFILETYPE const& type, std::string* outPath)
{
    LabelDocumentSettings* settings = LabelDocumentSettings::GetInstance();
    if (!settings || (type != HUXFILETYPE_LABEL_TEMPLATE && type != HUXFILETYPE_DATABASE_TEMPLATE))
        return TUK_ERR_GENERAL;
    std::vector<TUKTemplateList>* list =
        type == HUXFILETYPE_LABEL_TEMPLATE ? settings->getTemplateLabelListRef() : settings->getDBTemplateListRef();
    // A missing list or name counts as not found, which also empties outPath.
    if (list && name) {
        for (auto const& entry : *list) {
            if (entry.mTemplateName == name) {
                if (outPath)
                    *outPath = entry.mFilePath;
                return TUK_ERR_EXISTS;
            }
        }
    }
    if (outPath)
        outPath->clear();
    return TUK_ERR_NOTFOUND;
}

TUKSTATUS TUKTemplateList::readTemplateFile(char* const& path, HUXFILETYPE const& type)
{
    // Clearing first leaves the entry empty on each error return below. It also means that path
    // must not point into this entry's own mFilePath, which would be emptied before it is read.
    clear();
    if (!path || !*path || (type != HUXFILETYPE_DATABASE_TEMPLATE && type != HUXFILETYPE_LABEL_TEMPLATE))
        return TUK_ERR_BADARG;
    if (!FileManager::fileExists(path, true))
        return TUK_ERR_NOTFOUND;

    if (type == HUXFILETYPE_DATABASE_TEMPLATE) {
        DatabaseManager* databases = DatabaseManager::GetInstance();
        if (!databases)
            return TUK_ERR_GENERAL;
        Database* scratch = nullptr;
        if (databases->create(nullptr, &scratch) == TUK_OK && scratch) {
            // An unreadable file still gives an entry, without a name.
            if (databases->load(path, scratch) == TUK_OK && scratch->getDbName())
                mTemplateName = scratch->getDbName();
            // The name has been copied into mTemplateName by now, so the scratch database can go.
            delete scratch;
        }
    } else {
        LabelManager* labels = LabelManager::GetInstance();
        if (!labels)
            return TUK_ERR_GENERAL;
        // Unlike an unreadable database, a label that does not open fails the whole call.
        Label* label = labels->openLabel(path, 0, nullptr, nullptr);
        if (!label)
            return TUK_ERR_FILEOPEN;
        if (label->getTemplateName())
            mTemplateName = label->getTemplateName();
        if (label->getTemplateImagePath())
            mTemplateImagePath = label->getTemplateImagePath();
        // The label is closed only after both strings are copied out of it.
        LabelManager::closeLabel(&label);
    }
    mFilePath = path;
    mFileTime = FileManager::fileMTime(path);
    mType = type;
    return TUK_OK;
}
