// DateTimeLabelObject: a date-and-time stamp (kind OBJECTTYPE_DATETIME). Everything lives in its DateTimeProperty; no extras in its record.
//
// Record: kind code OBJECTTYPE_DATETIME, the DateTimeProperty record, the base fields.
#pragma once

#include "core/label/DateTimeProperty.h"
#include "core/label/LabelObject.h"

class DateTimeLabelObject : public LabelObject {
public:
    DateTimeLabelObject();
    explicit DateTimeLabelObject(void* data);

    ~DateTimeLabelObject() override;
    void debugMember() override;
    int getType() override;
    int isDBConnected() override;
    unsigned short dbConnectedObjectCount() override;
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) override;
    TUKSTATUS serialize(Serializer& writer) override;
    TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment) override;

    // A copy of the user's default DateTimeProperty and the current sequence of the kind.
    void initialize(void* data);
    DateTimeProperty* getProperty() const { return static_cast<DateTimeProperty*>(mProperty); }

    static DateTimeLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);
};
