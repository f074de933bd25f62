// AddressLabelObject: construction and record of the a return address kind.
#include "core/label/AddressLabelObject.h"

#include "core/label/Label.h"
#include "core/settings/AppSettingManager.h"

#include <new>

// Builds return-address label objects and moves them to and from their records. Both constructors
// end in initialize, which fills mProperty from the user's settings; saving and sizing go through
// the inherited head helpers with AddressProperty as the property type, and loading hands
// readRecord a small reader for the same type. No database is involved, so both database questions
// answer 0.
AddressLabelObject::AddressLabelObject() : AddressLabelObject(nullptr) {}

AddressLabelObject::AddressLabelObject(void* data) : LabelObject(data)
{
    initialize(data);
}

void AddressLabelObject::initialize(void*)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    AddressProperty* user = settings ? settings->getAddressPropertyUserSetting() : nullptr;
    // Without a user setting, or when the allocation fails, construction still completes; the
    // sequence is taken in either case.
    if (user)
        mProperty = new (std::nothrow) AddressProperty(*user);
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_ADDRESS);
}

AddressLabelObject::~AddressLabelObject() = default;

void AddressLabelObject::debugMember() {}

int AddressLabelObject::getType()
{
    return OBJECTTYPE_ADDRESS;
}

int AddressLabelObject::isDBConnected()
{
    return 0;
}

unsigned short AddressLabelObject::dbConnectedObjectCount()
{
    return 0;
}

TUKSTATUS AddressLabelObject::serialize(void* const& buffer, unsigned long& size)
{
    if (buffer)
        return writeBuffer(buffer, size);
    return sizeHead<AddressProperty>(size);
}

TUKSTATUS AddressLabelObject::serialize(Serializer& writer)
{
    return writeHead<AddressProperty>(writer);
}

TUKSTATUS AddressLabelObject::loadSerializeData(Serializer&, unsigned char const&)
{
    return TUK_OK;
}

AddressLabelObject* AddressLabelObject::deserialize(Serializer& reader, unsigned char const& increment)
{
    // The cast is unchecked, so the property passed in must really be an AddressProperty.
    auto readOwn = [](CommonProperty& property, Serializer& r) {
        return static_cast<AddressProperty&>(property).loadSerializeData(r);
    };
    return static_cast<AddressLabelObject*>(readRecord(reader, OBJECTTYPE_ADDRESS, increment, readOwn));
}

LabelObject* AddressLabelObject::CreateObject(void* data)
{
    return new (std::nothrow) AddressLabelObject(data);
}
