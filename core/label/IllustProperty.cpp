// IllustProperty: copying and record form.
#include "core/label/IllustProperty.h"

#include "core/label/RecordIO.h"

// Copies and stores a line style on top of the common property, with the copy constructor and
// assignment sharing copyMember, so a new field is added to both there.
IllustProperty::IllustProperty(IllustProperty const& other) : IllustProperty()
{
    IllustProperty::copyMember(other);
}

void IllustProperty::copyMember(IllustProperty const& o)
{
    CommonProperty::copyMember(o);
    mLineType = o.mLineType;
    mLineBold = o.mLineBold;
    mFixAspectRatio = o.mFixAspectRatio;
}

IllustProperty& IllustProperty::operator=(IllustProperty const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

TUKSTATUS IllustProperty::serialize(Serializer& w)
{
    TUK_TRY(CommonProperty::serialize(w));
    TUK_TRY(RecordIO::writeCode(w, mLineType));
    TUK_TRY(w.write(mLineBold));
    return w.write(mFixAspectRatio);
}

TUKSTATUS IllustProperty::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

// Expects the 12 common bytes to be consumed already and reads the remaining 4 + 4 + 1 = 9 of the
// 21, in the order serialize writes them.
TUKSTATUS IllustProperty::loadSerializeData(Serializer& r)
{
    TUK_TRY(RecordIO::readCode(r, mLineType));
    TUK_TRY(r.read(mLineBold));
    return r.read(mFixAspectRatio);
}
