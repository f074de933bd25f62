// CommonProperty: value semantics and record form of the common part.
#include "core/label/CommonProperty.h"

#include "core/label/RecordIO.h"

// Copies, writes and reads the position and rotation that the property classes share. None of the
// serialize and load methods is virtual, so a call through a CommonProperty pointer handles these
// 12 bytes only, whatever the real class. Subclasses therefore call them by qualified name before
// handling their own fields.
CommonProperty::CommonProperty(CommonProperty const& other)
{
    CommonProperty::copyMember(other);
}

void CommonProperty::copyMember(CommonProperty const& other)
{
    mPositionX = other.mPositionX;
    mPositionY = other.mPositionY;
    mObjectRotate = other.mObjectRotate;
}

CommonProperty& CommonProperty::operator=(CommonProperty const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

TUKSTATUS CommonProperty::serialize(Serializer& w)
{
    // The record gets the value FiniteGeometry returns, not the raw member; rotation is treated
    // the same way below.
    float x = FiniteGeometry::writtenPosition(mPositionX);
    float y = FiniteGeometry::writtenPosition(mPositionY);
    TUK_TRY(w.write(x));
    TUK_TRY(w.write(y));
    int rotation = FiniteGeometry::writtenRotation(static_cast<int>(mObjectRotate));
    return w.write(rotation);
}

TUKSTATUS CommonProperty::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = kSerializedSize;
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

// Fields are read in the order serialize writes them: x, y, rotation.
TUKSTATUS CommonProperty::loadSerializeData(Serializer& r)
{
    TUK_TRY(RecordIO::readPosition(r, mPositionX));
    TUK_TRY(RecordIO::readPosition(r, mPositionY));
    return RecordIO::readRotation(r, mObjectRotate);
}
