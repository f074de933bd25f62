// DateTimeValue: copying and record form.
#include "core/label/DateTimeValue.h"

#include "core/label/RecordIO.h"

// Copies, sets and stores five plain numbers; assignment needs no self-check because copying a
// number onto itself changes nothing.
DateTimeValue& DateTimeValue::operator=(DateTimeValue const& other)
{
    copyMember(other);
    return *this;
}

void DateTimeValue::copyMember(DateTimeValue const& o)
{
    mYear = o.mYear;
    mMonth = o.mMonth;
    mDay = o.mDay;
    mHour = o.mHour;
    mMinute = o.mMinute;
}

// Stores the numbers as given, without a calendar or range check: a month of 13 would be kept.
// Callers wanting a valid date must check it first.
void DateTimeValue::setDateTimeValue(unsigned short year, unsigned short month, unsigned short day,
                                     unsigned short hour, unsigned short minute)
{
    mYear = year;
    mMonth = month;
    mDay = day;
    mHour = hour;
    mMinute = minute;
}

TUKSTATUS DateTimeValue::serialize(Serializer& w)
{
    TUK_TRY(w.write(mYear));
    TUK_TRY(w.write(mMonth));
    TUK_TRY(w.write(mDay));
    TUK_TRY(w.write(mHour));
    return w.write(mMinute);
}

TUKSTATUS DateTimeValue::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = kSerializedSize;
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

// Same order as serialize. A read failing at the hour leaves year, month and day already replaced,
// so the value may then mix old and new parts.
TUKSTATUS DateTimeValue::loadSerializeData(Serializer& r)
{
    TUK_TRY(r.read(mYear));
    TUK_TRY(r.read(mMonth));
    TUK_TRY(r.read(mDay));
    TUK_TRY(r.read(mHour));
    return r.read(mMinute);
}
