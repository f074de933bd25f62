// AddressLabelObject: a return address (kind OBJECTTYPE_ADDRESS). Everything lives in its AddressProperty; no extras in its record.
//
// Record: kind code OBJECTTYPE_ADDRESS, the AddressProperty record, the base fields.
#pragma once

#include "core/label/AddressProperty.h"
#include "core/label/LabelObject.h"

class AddressLabelObject : public LabelObject {
public:
    AddressLabelObject();
    explicit AddressLabelObject(void* data);

    ~AddressLabelObject() override;
    void debugMember() override;
    int getType() override;
    int isDBConnected() override;
    unsigned short dbConnectedObjectCount() override;
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) override;
    TUKSTATUS serialize(Serializer& writer) override;
    TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment) override;

    // A copy of the user's default AddressProperty and the current sequence of the kind.
    void initialize(void* data);
    AddressProperty* getProperty() const { return static_cast<AddressProperty*>(mProperty); }

    static AddressLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);
};
