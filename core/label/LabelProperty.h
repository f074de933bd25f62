// LabelProperty: the label-wide settings held by the label document and the settings' defaults.
//
// Record, 19 bytes (little-endian): category i32, label type identifier u32, orientation i32, folding i32,
// brightness i16, prioritize setting u8.
#pragma once

#include "core/base/TukStatus.h"
#include "core/label/PropertyTypes.h"

class Serializer;

class LabelProperty {
public:
    LabelProperty() = default;
    LabelProperty(LabelProperty const&) = default;
    LabelProperty& operator=(LabelProperty const&) = default;
    ~LabelProperty() = default;

    LABELCATEGORY getCategory() const { return mCategory; }
    void setCategory(LABELCATEGORY const& v) { mCategory = v; }
    unsigned int getLabelTypeID() const { return mLabelTypeID; }
    void setLabelTypeID(unsigned int const& v) { mLabelTypeID = v; }
    LABELORIWNTATION getOrientation() const { return mOrientation; }
    void setOrientation(LABELORIWNTATION const& v) { mOrientation = v; }
    LABELFOLD getFolding() const { return mFolding; }
    void setFolding(LABELFOLD const& v) { mFolding = v; }
    short getBrightness() const { return mBrightness; }
    void setBrightness(short const& v) { mBrightness = v; }
    unsigned char getPrioritizeSetting() const { return mPrioritizeSetting; }
    void setPrioritizeSetting(unsigned char const& v) { mPrioritizeSetting = v; }

    // Branch number and name identifier of the label type: 0 and the identifier below 1000, else the
    // identifier modulo 100 and divided by 100.
    unsigned short getBranchNo() const;
    unsigned short getRcNameID() const;

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    // A new record read from reader; null when reading or allocation fails.
    static LabelProperty* deserialize(Serializer& reader);

    static constexpr unsigned long kSerializedSize = 19;

private:
    LABELCATEGORY mCategory = static_cast<LABELCATEGORY>(0);
    unsigned int mLabelTypeID = 0;
    LABELORIWNTATION mOrientation = LABELORIWNTATION_HORIZONTAL;
    LABELFOLD mFolding = LABELFOLD_NORMAL;
    short mBrightness = 0;
    unsigned char mPrioritizeSetting = 0;
};
