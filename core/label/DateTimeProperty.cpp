// DateTimeProperty: copying and record form.
#include "core/label/DateTimeProperty.h"

#include "core/label/RecordIO.h"

// Copies a date-and-time property and turns it into its record and back. The common part comes
// first, then three codes, the setting and user values, and the text tail. serialize writes the
// common part itself, while loadSerializeData starts after it and relies on deserializeProperty
// having read it.
DateTimeProperty::DateTimeProperty(DateTimeProperty const& other) : DateTimeProperty()
{
    DateTimeProperty::copyMember(other);
}

void DateTimeProperty::copyMember(DateTimeProperty const& o)
{
    CommonProperty::copyMember(o);
    mDateTimeSetting = o.mDateTimeSetting;
    mDateTimeFormat = o.mDateTimeFormat;
    mDispDateFormat = o.mDispDateFormat;
    // Both values are held inside the object, so the copy shares nothing with the source here.
    mSettingDateTime.copyMember(o.mSettingDateTime);
    mUserDateTime.copyMember(o.mUserDateTime);
    copyTextTail(o);
}

DateTimeProperty& DateTimeProperty::operator=(DateTimeProperty const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

TUKSTATUS DateTimeProperty::serialize(Serializer& w)
{
    TUK_TRY(CommonProperty::serialize(w));
    TUK_TRY(RecordIO::writeCode(w, mDateTimeSetting));
    TUK_TRY(RecordIO::writeCode(w, mDateTimeFormat));
    TUK_TRY(RecordIO::writeCode(w, mDispDateFormat));
    TUK_TRY(mSettingDateTime.serialize(w));
    TUK_TRY(mUserDateTime.serialize(w));
    return writeTextTail(w);
}

TUKSTATUS DateTimeProperty::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        // The fixed 44 bytes are 12 common, 3 * 4 for the codes and 2 * 10 for the two values; the
        // text tail comes on top.
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

TUKSTATUS DateTimeProperty::loadSerializeData(Serializer& r)
{
    TUK_TRY(RecordIO::readCode(r, mDateTimeSetting));
    TUK_TRY(RecordIO::readCode(r, mDateTimeFormat));
    TUK_TRY(RecordIO::readCode(r, mDispDateFormat));
    // Setting value before user value, as written: both are 10 bytes, so swapping them would go
    // unnoticed and exchange the dates.
    TUK_TRY(mSettingDateTime.loadSerializeData(r));
    TUK_TRY(mUserDateTime.loadSerializeData(r));
    return readTextTail(r);
}
