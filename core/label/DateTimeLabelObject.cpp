// DateTimeLabelObject: construction and record of the a date-and-time stamp kind.
#include "core/label/DateTimeLabelObject.h"

#include "core/label/Label.h"
#include "core/settings/AppSettingManager.h"

#include <new>

// Builds date-and-time objects from the user's default settings and moves them to and from
// records. Both constructors end in initialize, which fills the property and sequence number.
// Writing goes through the head helpers of LabelObject, and reading through readRecord with a
// callback for the property's own fields.
DateTimeLabelObject::DateTimeLabelObject() : DateTimeLabelObject(nullptr) {}

DateTimeLabelObject::DateTimeLabelObject(void* data) : LabelObject(data)
{
    initialize(data);
}

void DateTimeLabelObject::initialize(void*)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    DateTimeProperty* user = settings ? settings->getDateTimePropertyUserSetting() : nullptr;
    // The object gets its own copy, so editing it leaves the user's defaults unchanged. Without
    // settings, mProperty is not assigned here, and a failed allocation makes it null.
    if (user)
        mProperty = new (std::nothrow) DateTimeProperty(*user);
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_DATETIME);
}

DateTimeLabelObject::~DateTimeLabelObject() = default;

void DateTimeLabelObject::debugMember() {}

int DateTimeLabelObject::getType()
{
    return OBJECTTYPE_DATETIME;
}

int DateTimeLabelObject::isDBConnected()
{
    return 0;
}

unsigned short DateTimeLabelObject::dbConnectedObjectCount()
{
    return 0;
}

TUKSTATUS DateTimeLabelObject::serialize(void* const& buffer, unsigned long& size)
{
    // A null buffer is a size query.
    if (buffer)
        return writeBuffer(buffer, size);
    return sizeHead<DateTimeProperty>(size);
}

TUKSTATUS DateTimeLabelObject::serialize(Serializer& writer)
{
    return writeHead<DateTimeProperty>(writer);
}

// This kind has no extras, so nothing is consumed from the reader.
TUKSTATUS DateTimeLabelObject::loadSerializeData(Serializer&, unsigned char const&)
{
    return TUK_OK;
}

DateTimeLabelObject* DateTimeLabelObject::deserialize(Serializer& reader, unsigned char const& increment)
{
    auto readOwn = [](CommonProperty& property, Serializer& r) {
        // The cast selects DateTimeProperty's reader; loadSerializeData is not virtual, so the
        // base reference would read position and rotation instead.
        return static_cast<DateTimeProperty&>(property).loadSerializeData(r);
    };
    return static_cast<DateTimeLabelObject*>(readRecord(reader, OBJECTTYPE_DATETIME, increment, readOwn));
}

LabelObject* DateTimeLabelObject::CreateObject(void* data)
{
    return new (std::nothrow) DateTimeLabelObject(data);
}
