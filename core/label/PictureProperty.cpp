// PictureProperty: copying and record form.
#include "core/label/PictureProperty.h"

#include "core/label/RecordIO.h"

// Copies a picture's settings and moves them to and from their fixed record. Copy construction and
// assignment both end in copyMember, and the buffer overload of serialize either answers a size
// query or runs the stream overload over the caller's buffer. The record carries no field tags, so
// the writer and loadSerializeData must keep the same order and widths.
PictureProperty::PictureProperty(PictureProperty const& other) : PictureProperty()
{
    PictureProperty::copyMember(other);
}

void PictureProperty::copyMember(PictureProperty const& o)
{
    CommonProperty::copyMember(o);
    mScale = o.mScale;
    mPictureFrame = o.mPictureFrame;
    mPictureSizeTruck = o.mPictureSizeTruck;
    mSourceType = o.mSourceType;
    mOriginalBrightness = o.mOriginalBrightness;
    mBrightness = o.mBrightness;
    mOriginalContrast = o.mOriginalContrast;
    mContrast = o.mContrast;
    mDitherType = o.mDitherType;
}

PictureProperty& PictureProperty::operator=(PictureProperty const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

TUKSTATUS PictureProperty::serialize(Serializer& w)
{
    TUK_TRY(CommonProperty::serialize(w));
    TUK_TRY(RecordIO::writeCode(w, mScale));
    TUK_TRY(RecordIO::writeCode(w, mPictureFrame));
    TUK_TRY(w.write(mPictureSizeTruck));
    TUK_TRY(RecordIO::writeCode(w, mSourceType));
    TUK_TRY(w.write(mOriginalBrightness));
    TUK_TRY(w.write(mBrightness));
    TUK_TRY(w.write(mOriginalContrast));
    TUK_TRY(w.write(mContrast));
    return RecordIO::writeCode(w, mDitherType);
}

TUKSTATUS PictureProperty::serialize(void* const& buffer, unsigned long& size)
{
    // Without a buffer, size is an output and becomes 35; with one, it is the capacity for the
    // writer and is only read.
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

// Reading begins at the scale, not at the common part that serialize puts first, so the reader
// must already stand past those 12 bytes.
TUKSTATUS PictureProperty::loadSerializeData(Serializer& r)
{
    TUK_TRY(RecordIO::readCode(r, mScale));
    TUK_TRY(RecordIO::readCode(r, mPictureFrame));
    TUK_TRY(r.read(mPictureSizeTruck));
    TUK_TRY(RecordIO::readCode(r, mSourceType));
    TUK_TRY(r.read(mOriginalBrightness));
    TUK_TRY(r.read(mBrightness));
    TUK_TRY(r.read(mOriginalContrast));
    TUK_TRY(r.read(mContrast));
    return RecordIO::readCode(r, mDitherType);
}
