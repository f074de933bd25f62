// PictureProperty: how a picture object is scaled, framed, sourced and reduced to black and white.
//
// Record, 35 bytes (little-endian): common part (12 bytes), scale i32, picture frame i32, picture size truck u8,
// source type i32, own brightness flag u8, brightness i16, own contrast flag u8, contrast i16, dither type i32.
#pragma once

#include "core/label/CommonProperty.h"

class PictureProperty : public CommonProperty {
public:
    PictureProperty() = default;
    PictureProperty(PictureProperty const& other);
    using CommonProperty::copyMember;
    ~PictureProperty() override = default;
    virtual void copyMember(PictureProperty const& other);
    PictureProperty& operator=(PictureProperty const& other);

    IMAGESCALE getScale() const { return mScale; }
    void setScale(IMAGESCALE const& v) { mScale = v; }
    PICTUREFRAME getPictureFrame() const { return mPictureFrame; }
    void setPictureFrame(PICTUREFRAME const& v) { mPictureFrame = v; }
    unsigned char getPictureSizeTruck() const { return mPictureSizeTruck; }
    void setPictureSizeTruck(unsigned char const& v) { mPictureSizeTruck = v; }
    SOURCETYPE getSourceType() const { return mSourceType; }
    void setSourceType(SOURCETYPE const& v) { mSourceType = v; }
    unsigned char getOriginalBrightness() const { return mOriginalBrightness; }
    void setOriginalBrightness(unsigned char const& v) { mOriginalBrightness = v; }
    short getBrightness() const { return mBrightness; }
    void setBrightness(short const& v) { mBrightness = v; }
    unsigned char getOriginalContrast() const { return mOriginalContrast; }
    void setOriginalContrast(unsigned char const& v) { mOriginalContrast = v; }
    short getContrast() const { return mContrast; }
    void setContrast(short const& v) { mContrast = v; }
    DITHERTYPE getDitherType() const { return mDitherType; }
    void setDitherType(DITHERTYPE const& v) { mDitherType = v; }

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    static PictureProperty* deserialize(Serializer& reader) { return deserializeProperty<PictureProperty>(reader); }
    unsigned long serializedSize() const { return 35; }

private:
    IMAGESCALE mScale = IMAGESCALE_FREE;
    PICTUREFRAME mPictureFrame = PICTUREFRAME_NONE;
    unsigned char mPictureSizeTruck = 0;
    SOURCETYPE mSourceType = SOURCETYPE_FILE;
    unsigned char mOriginalBrightness = 1;
    short mBrightness = 0;
    unsigned char mOriginalContrast = 1;
    short mContrast = 0;
    DITHERTYPE mDitherType = DITHERTYPE_BURKES;
};
