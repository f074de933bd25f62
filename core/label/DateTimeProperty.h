// DateTimeProperty: source, format and font of a date-and-time object, with its two values.
//
// Record (little-endian): common part (12 bytes), date time setting i32, date time format i32, disp date
// format i32, setting value (10 bytes), user value (10 bytes), text tail. 74 bytes plus the UTF-16LE bytes
// of the two font names.
#pragma once

#include "core/label/CommonProperty.h"
#include "core/label/DateTimeValue.h"
#include "core/label/PropertyFieldGroups.h"

class DateTimeProperty : public CommonProperty, public TextTail {
public:
    DateTimeProperty() = default;
    DateTimeProperty(DateTimeProperty const& other);
    using CommonProperty::copyMember;
    ~DateTimeProperty() override = default;
    virtual void copyMember(DateTimeProperty const& other);
    DateTimeProperty& operator=(DateTimeProperty const& other);

    DATETIMESETTING getDateTimeSetting() const { return mDateTimeSetting; }
    void setDateTimeSetting(DATETIMESETTING const& v) { mDateTimeSetting = v; }
    DATETIMEFORMAT getDateTimeFormat() const { return mDateTimeFormat; }
    void setDateTimeFormat(DATETIMEFORMAT const& v) { mDateTimeFormat = v; }
    DISPDATEFORMAT getDispDateFormat() const { return mDispDateFormat; }
    void setDispDateFormat(DISPDATEFORMAT const& v) { mDispDateFormat = v; }
    DateTimeValue* getSettingDateTimeRef() { return &mSettingDateTime; }
    DateTimeValue* getUserDateTimeRef() { return &mUserDateTime; }

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    static DateTimeProperty* deserialize(Serializer& reader) { return deserializeProperty<DateTimeProperty>(reader); }
    unsigned long serializedSize() const { return 44 + textTailSize(); }

private:
    DATETIMESETTING mDateTimeSetting = DATETIMESETTING_FIRST;
    DATETIMEFORMAT mDateTimeFormat = DATETIMEFORMAT_DATE;
    DISPDATEFORMAT mDispDateFormat = DISPDATEFORMAT_YMD;
    DateTimeValue mSettingDateTime;
    DateTimeValue mUserDateTime;
};
