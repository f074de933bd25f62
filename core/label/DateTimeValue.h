// DateTimeValue: a date and time held by value; all zeros means not set yet.
//
// Record, 10 bytes (little-endian): year, month, day, hour, minute, each u16.
#pragma once

#include "core/base/TukStatus.h"

class Serializer;

class DateTimeValue {
public:
    DateTimeValue() = default;
    DateTimeValue(DateTimeValue const& other) { DateTimeValue::copyMember(other); }
    DateTimeValue& operator=(DateTimeValue const& other);
    // Not virtual: a DateTimeValue is only ever held by value.
    ~DateTimeValue() = default;
    virtual void copyMember(DateTimeValue const& other);

    unsigned short getYear() const { return mYear; }
    void setYear(unsigned short const& v) { mYear = v; }
    unsigned short getMonth() const { return mMonth; }
    void setMonth(unsigned short const& v) { mMonth = v; }
    unsigned short getDay() const { return mDay; }
    void setDay(unsigned short const& v) { mDay = v; }
    unsigned short getHour() const { return mHour; }
    void setHour(unsigned short const& v) { mHour = v; }
    unsigned short getMinute() const { return mMinute; }
    void setMinute(unsigned short const& v) { mMinute = v; }
    void setDateTimeValue(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                          unsigned short minute);

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    void debugMember() {}

    static constexpr unsigned long kSerializedSize = 10;

private:
    unsigned short mYear = 0;
    unsigned short mMonth = 0;
    unsigned short mDay = 0;
    unsigned short mHour = 0;
    unsigned short mMinute = 0;
};
