// Label: the label document: label-wide settings, the object tree under one root group, paper size and
// margins, the database link, names and paths, and the per-kind sequence counters of the current label.
//
// Record (little-endian, Serializer primitives), in this order:
//   i32 8 (kind code) | label property | u16 version | u32 label type id | string file path |
//   root group record (kind 10) | i32 kind | string template name | i32 connect type | string database path |
//   string selected-record database file | i16 selected record | string template image path |
//   i32 base resolution | f32 paper width, height | f32 margins bottom, top, left, right | string label name |
//   string short label name | u32 image width | u32 image height | blob label image | i32 label made |
//   16-byte default text id | 12 x u32 sequence counters, kind 0 first
// Its size: 156 bytes + label property + root record + the seven strings' UTF-16LE bytes + image length.
#pragma once

#include "core/base/ObjectType.h"
#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/database/DatabaseTypes.h"
#include "core/label/LabelDocumentTypes.h"
#include "core/label/LabelProperty.h"
#include "core/settings/SettingTypes.h"

class LabelObject;
class RootLabelObject;
class Serializer;

class Label final {
public:
    Label();
    // Nothing derives from the document (final), so the destructor need not be virtual.
    ~Label();
    Label(Label const&) = delete;
    Label& operator=(Label const&) = delete;

    virtual void debugMember();
    // Null buffer: size receives the record's size. Otherwise the record goes into buffer (capacity size).
    virtual TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    virtual TUKSTATUS serialize(Serializer& writer);
    // Reads the record after its kind code.
    virtual TUKSTATUS loadSerializeData(Serializer& reader);

    // Skips the kind code unread; null when reading fails.
    static Label* deserialize(Serializer& reader, OBJECTTYPE* type);
    static Label* deserialize(void* const& buffer, unsigned long const& size, OBJECTTYPE* type);

    TUKSTATUS clearLabelData();
    TUKSTATUS setLabelDefault();

    unsigned short getLabelVersion() const { return mLabelVersion; }
    void setLabelVersion(unsigned short const& v) { mLabelVersion = v; }
    unsigned int getLabelTypeID() const { return mLabelTypeID; }
    void setLabelTypeID(unsigned int const& v) { mLabelTypeID = v; }
    char* getLabelFilePath() const { return mFilePath; }
    void setLabelFilePath(char* const& path);
    LabelProperty* getLabelPropertyRef() { return &mLabelProperty; }
    RootLabelObject* getRootLabelObjectRef() const { return mRoot; }
    LABELTYPE getLabelType() const { return mLabelType; }
    void setLabelType(LABELTYPE const& v) { mLabelType = v; }
    char* getTemplateName() const { return mTemplateName; }
    void setTemplateName(char* const& name);
    DBCONNECTTYPE getDbConnectType() const { return mDbConnectType; }
    void setDbConnectType(DBCONNECTTYPE const& v) { mDbConnectType = v; }
    char* getConnectDBPath() const { return mConnectDBPath; }
    void setConnectDBPath(char* const& path);
    char* getSelectedRecordDBFile() const { return mSelectedRecordDBFile; }
    void setSelectedRecordDBFile(char* const& path);
    short getSelectedRecordIndex() const { return mSelectedRecordIndex; }
    void setSelectedRecordIndex(short const& v) { mSelectedRecordIndex = v; }
    char* getTemplateImagePath() const { return mTemplateImagePath; }
    void setTemplateImagePath(char* const& path);
    BASERESOLUTION getBaseResolution() const { return mBaseResolution; }
    void setBaseResolution(BASERESOLUTION const& v) { mBaseResolution = v; }
    char* getLabelName() const { return mLabelName; }
    void setLabelName(char* const& name);
    char* getShortLabelName() const { return mShortLabelName; }
    void setShortLabelName(char* const& name);
    LABELMADE getLabelMade() const { return mLabelMade; }
    void setLabelMade(LABELMADE const& v) { mLabelMade = v; }
    tagTUKObjectID getDefaultTextID() const { return mDefaultTextID; }
    void setDefaultTextID(tagTUKObjectID const& id) { mDefaultTextID = id; }

    // Stored unscaled: set divides by scale, get multiplies. A paper side or margin below zero is refused (the value
    // stays), as one that is no number.
    void setSize(tagTUKSize const& size, float const& scale);
    tagTUKSize getSize(float const& scale) const;
    void setMargin(tagTUKMargin const& margin, float const& scale);
    // A paper above zero whose margins leave room between them: what a label file must hold to be read back.
    bool hasPaperWithRoom() const;
    tagTUKMargin getMargin(float const& scale) const;

    // A copy of length bytes; 0x1000 for null data, 0x1001 (and no image) when the copy cannot be made.
    TUKSTATUS setLabelImage(unsigned char const* data, unsigned int const& length, unsigned int const& width,
        unsigned int const& height);
    TUKSTATUS getLabelImage(unsigned char** data, unsigned int& length, unsigned int& width, unsigned int& height) const;

    // The counters of the current label, kinds 0 to 11; other codes read 0 and change nothing.
    static unsigned int getPerObjectTypeSequence(OBJECTTYPE const& type);
    static void setPerObjectTypeSequence(OBJECTTYPE const& type, unsigned int const& value);
    static void incrementPerObjectTypeSequence(OBJECTTYPE const& type);

    // Whether an object takes data from the current database, and how many merge fields the tree uses.
    bool isDBConnected() const;
    unsigned short dbConnectedObjectCount() const;

    LabelObject* getLabelObject(tagTUKObjectID const& id, OBJECTTYPE* type) const;

private:
    void copyUserLabelProperty();
    void freeLabelImage();

    unsigned short mLabelVersion = 0;
    unsigned int mLabelTypeID = 0;
    char* mFilePath = nullptr;
    LabelProperty mLabelProperty;
    RootLabelObject* mRoot = nullptr;
    LABELTYPE mLabelType = LABELTYPE_LABEL;
    char* mTemplateName = nullptr;
    DBCONNECTTYPE mDbConnectType = static_cast<DBCONNECTTYPE>(3);
    char* mConnectDBPath = nullptr;
    char* mSelectedRecordDBFile = nullptr;
    short mSelectedRecordIndex = -1;
    char* mTemplateImagePath = nullptr;
    BASERESOLUTION mBaseResolution = BASERESOLUTION_72;
    tagTUKSize mPaperSize;
    float mMarginBottom = 0;
    float mMarginTop = 0;
    float mMarginLeft = 0;
    float mMarginRight = 0;
    char* mLabelName = nullptr;
    char* mShortLabelName = nullptr;
    unsigned char* mLabelImage = nullptr;
    unsigned int mLabelImageLength = 0;
    unsigned int mLabelImageWidth = 0;
    unsigned int mLabelImageHeight = 0;
    // Not chosen yet, as the settings start theirs.
    LABELMADE mLabelMade = LABELMADE_NONE;
    tagTUKObjectID mDefaultTextID;

    static unsigned int mPerObjectTypeSequence[OBJECTTYPE_COUNT];
};
