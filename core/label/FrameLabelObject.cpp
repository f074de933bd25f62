// FrameLabelObject: construction and record of the a decorative frame kind.
#include "core/label/FrameLabelObject.h"

#include "core/label/Label.h"
#include "core/settings/AppSettingManager.h"

#include <new>

// Creates decorative frame objects from the user's default frame settings and handles their
// records. Construction always passes through initialize. The record consists of what the
// LabelObject head helpers write for a DecoProperty, and deserialize hands readRecord the matching
// reader for that property.
FrameLabelObject::FrameLabelObject() : FrameLabelObject(nullptr) {}

FrameLabelObject::FrameLabelObject(void* data) : LabelObject(data)
{
    initialize(data);
}

void FrameLabelObject::initialize(void*)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    DecoProperty* user = settings ? settings->getFramePropertyUserSetting() : nullptr;
    // Copied rather than shared, so each frame can change its file without touching the defaults.
    // With no settings manager or no default, this step is skipped, but the sequence number is
    // still taken.
    if (user)
        mProperty = new (std::nothrow) DecoProperty(*user);
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_FRAME);
}

FrameLabelObject::~FrameLabelObject() = default;

void FrameLabelObject::debugMember() {}

int FrameLabelObject::getType()
{
    return OBJECTTYPE_FRAME;
}

int FrameLabelObject::isDBConnected()
{
    return 0;
}

// Frames hold no merge-field text, so the count is 0 even while a database is open.
unsigned short FrameLabelObject::dbConnectedObjectCount()
{
    return 0;
}

TUKSTATUS FrameLabelObject::serialize(void* const& buffer, unsigned long& size)
{
    if (buffer)
        return writeBuffer(buffer, size);
    // Without a buffer only the byte count is reported through size.
    return sizeHead<DecoProperty>(size);
}

TUKSTATUS FrameLabelObject::serialize(Serializer& writer)
{
    return writeHead<DecoProperty>(writer);
}

TUKSTATUS FrameLabelObject::loadSerializeData(Serializer&, unsigned char const&)
{
    return TUK_OK;
}

FrameLabelObject* FrameLabelObject::deserialize(Serializer& reader, unsigned char const& increment)
{
    auto readOwn = [](CommonProperty& property, Serializer& r) {
        // The property must really be a DecoProperty, since static_cast does not check; the kind
        // code passed to readRecord and this callback have to stay paired.
        return static_cast<DecoProperty&>(property).loadSerializeData(r);
    };
    return static_cast<FrameLabelObject*>(readRecord(reader, OBJECTTYPE_FRAME, increment, readOwn));
}

// Returns null when the allocation fails instead of throwing, so the caller has to test the
// result.
LabelObject* FrameLabelObject::CreateObject(void* data)
{
    return new (std::nothrow) FrameLabelObject(data);
}
