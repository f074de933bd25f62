// TUKLabelType: one installed label type (a ".vqd" package unpacked into a private temporary folder, its
// names in the interface language and its label data) and the lookups over the installed list.
//
// A package "NNNNN.vqd" (NNNNN the ID, 10000 to 99999) is a ZIP whose folder "VQD_Contents" holds
// "LabelData.bin" (layout below), "LabelName.txt" (UTF-8, one line per
// interface language in code order: "type;model;size in inches;size in mm"), and optionally
// "LabelImage.png" and "LabelThumbnail.png".
//
// "LabelData.bin", little-endian:
//   "DQV." 4 | version u8 | category u8 | paper width u16 | paper height u16 (1/300 inch)
//   | margins left, right, top, bottom u8 each | rotation u8 | reserved 2 | density record count n u8
//   | n records: name 64 (UTF-16LE, zero-padded, at most 32 units) | entry count m u8 | value1 u16
//     | value2 u16 | m entries: name 8 (UTF-16LE, zero-padded, at most 4 units) | offsets for speeds 0, 1, 2 i8
#pragma once

#include "core/base/LanguageID.h"
#include "core/base/Serializer.h"
#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/files/FileReason.h"
#include "core/labeltype/LabelCategory.h"
#include "core/labeltype/LabelTypeData.h"

#include <memory>
#include <string>
#include <vector>

struct LabelTypeUnpackFolder;

class TUKLabelType {
public:
    TUKLabelType();
    // A copy shares the source's unpacked folder; the folder goes when the last type holding it closes.
    TUKLabelType(TUKLabelType const& other);
    TUKLabelType& operator=(TUKLabelType const& other);
    ~TUKLabelType();

    // Unpacks "PaperType/<fileName>" of the application-setting folder and reads it. 0x1002 when already
    // loaded or no temporary folder; 0x1000 when the package does not unpack; the status of loadLabelName
    // or loadLabelData when the names or the label data are missing or unusable. why, when given, receives
    // the reason of the first read that failed, or kBadPackage when the unpacked package held no usable type.
    TUKSTATUS loadVQDFile(char* const& fileName, FileReason* why = nullptr);
    // Deletes the unpacked folder and empties the record; 0x1000 when the folder could not be deleted.
    TUKSTATUS closeVQDFile();

    // Names from "LabelName.txt": line language - 1 (line 1 for code 0). 0x1002 when the file is missing,
    // holds fewer lines or the line fewer than four fields; the names are then left as they were.
    TUKSTATUS loadLabelName(HUXLANGUAGEID const& language);
    // Label data from "LabelData.bin"; stored only when the whole file reads and the density table has
    // the four records of two entries each that printing picks from. why, when given, receives the reason
    // the file did not open.
    TUKSTATUS loadLabelData(FileReason* why = nullptr);

    char* getFilename() const { return mFileName; }
    char* getLabelImagePath() const { return mImagePath; }
    char* getLabelThumbnailPath() const { return mThumbnailPath; }
    unsigned int getLabelTypeID() const { return mLabelTypeID; }
    char* getTypeName() const { return mTypeName; }
    char* getModelName() const { return mModelName; }
    char* getSizeName() const { return mSizeName; }
    char* getSizeNameInch() const { return mSizeNameInch; }
    char* getSizeString() const { return mSizeString; }
    char* getSizeStringInch() const { return mSizeStringInch; }
    // The size string in the display unit of the settings (inches for unit 2, else millimetres).
    char* getSizeStringOnUnit() const;

    tagTUKSize getPaperSize() const;
    tagTUKMargin getPaperMargin() const;
    unsigned char getLabelRotation() const { return mLabel.rotation; }
    unsigned char getLabelVersion() const { return mLabel.version; }
    _LABEL* getLabelInfoRef() { return &mLabel; }

    // File name, ID, type name, model name, size name, size name in inches.
    TUKSTATUS serialize(Serializer& writer);
    // Null buffer: size receives the byte count of the first form.
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    void debugMember() {}

    // A new type read as serialize writes it; null on a failed read or no memory. The caller owns it.
    static TUKLabelType* deserialize(Serializer& reader);
    // The installation check: a file named "NNNNN.vqd" (10000 to 99999) whose package holds
    // "VQD_Contents/LabelData.bin" starting with "DQV.". Leaves no folder behind.
    // The file is opened first, so that a folder, named pipe or link loop has its reason noted in why.
    static bool isVQDFile(char* const& path, FileReason* why = nullptr);
    // The name part of that check: "NNNNN.vqd", 10000 to 99999.
    static bool hasVQDName(const char* path);
    // Inserts type into list, kept in ascending byte order of model names with one type per model name
    // and one per ID: a listed type of the same ID or model name is dropped. Returns 0.
    static TUKSTATUS addLabelTypeArray(std::vector<std::shared_ptr<TUKLabelType>>& list,
                                       std::shared_ptr<TUKLabelType>& type);

    // Lookups over the installed list (empty, null or 0 when there is no settings manager).
    static std::shared_ptr<TUKLabelType> getLabelTypeAtLabelTypeID(unsigned int const& id);
    static char* getLabelImagePathAtLabelTypeID(unsigned int const& id);
    static char* getLabelThumbnailPathAtLabelTypeID(unsigned int const& id);
    static int isValidLabelTypeID(unsigned int const& id);
    static void selectLabelTypeAtCategory(std::vector<std::shared_ptr<TUKLabelType>>& out, LABELCATEGORY category);

    // An ID is a three-digit name number and a two-digit branch number.
    static unsigned int convertLabelTypeID(unsigned short const& nameID, unsigned short const& branch);
    static unsigned short convertNameID(unsigned int const& id);
    static unsigned short convertBranchNo(unsigned int const& id);

private:
    void releaseStrings();
    std::string contentsPath(char const* entry) const;

    // The unpacked folder, shared by copies and deleted when the last holder lets go; null while not loaded.
    std::shared_ptr<LabelTypeUnpackFolder> mUnpackFolder;
    char* mFileName = nullptr;
    char* mImagePath = nullptr;
    char* mThumbnailPath = nullptr;
    unsigned int mLabelTypeID = 0;
    char* mTypeName = nullptr;
    char* mModelName = nullptr;
    char* mSizeName = nullptr;
    char* mSizeNameInch = nullptr;
    char* mSizeString = nullptr;
    char* mSizeStringInch = nullptr;
    _LABEL mLabel;
};
