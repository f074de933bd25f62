// TUKTemplateList: one entry of the label-template and database-template lists the settings keep:
// the template's name, file path, preview-image path, file time and file type.
//
// Record of an entry (Serializer primitives, little-endian):
//   template name string | file path string | template image path string | file time i64 | file type i32
#pragma once

#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"

#include <string>
#include <vector>

class Serializer;

class TUKTemplateList {
public:
    TUKTemplateList() = default;
    TUKTemplateList(TUKTemplateList const& other);
    TUKTemplateList& operator=(TUKTemplateList const& other);
    ~TUKTemplateList() = default;

    char* getTemplateName() { return mTemplateName.data(); }
    char* getFilePath() { return mFilePath.data(); }
    // Null unless the entry is a label template (type 65).
    char* getTemplateImagePath();
    long long getFileTimestamp() const { return mFileTime; }
    HUXFILETYPE getType() const { return mType; }

    // Fills the entry from a label template (65) or database template (17) file. On failure the entry
    // is left emptied: 0x1100 bad path or type, 0x1006 no such file, 0x1002 unreadable label file,
    // 0x1000 manager missing.
    TUKSTATUS readTemplateFile(char* const& path, HUXFILETYPE const& type);

    // 0x1007 when a template of exactly that name is listed for the type (outPath receives its file),
    // 0x1006 when none is (outPath emptied), 0x1000 without settings or for another type.
    static TUKSTATUS templateNameExists(char* const& name, HUXFILETYPE const& type, std::string* outPath);

    // Stable sort by the names' bytes.
    static TUKSTATUS sortTemplateList(std::vector<TUKTemplateList>& list);

    TUKSTATUS serialize(Serializer& writer);
    // Null buffer: size receives the record's length.
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    // Strings are appended to the entry's own.
    TUKSTATUS loadSerializeData(Serializer& reader);
    // A new entry owned by the caller; null when reading or allocation fails.
    static TUKTemplateList* deserialize(Serializer& reader);

    void debugMember() {}
    static void debugTemplateList(std::vector<TUKTemplateList> const&) {}

private:
    void copyMember(TUKTemplateList const& other);
    void clear();

    std::string mTemplateName;
    std::string mFilePath;
    std::string mTemplateImagePath;
    long long mFileTime = 0;
    HUXFILETYPE mType = HUXFILETYPE_LABEL_TEMPLATE;
};
