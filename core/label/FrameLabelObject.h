// FrameLabelObject: a decorative frame (kind OBJECTTYPE_FRAME). Everything lives in its DecoProperty; no extras in its record.
//
// Record: kind code OBJECTTYPE_FRAME, the DecoProperty record, the base fields.
#pragma once

#include "core/label/DecoProperty.h"
#include "core/label/LabelObject.h"

class FrameLabelObject : public LabelObject {
public:
    FrameLabelObject();
    explicit FrameLabelObject(void* data);

    ~FrameLabelObject() override;
    void debugMember() override;
    int getType() override;
    int isDBConnected() override;
    unsigned short dbConnectedObjectCount() override;
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) override;
    TUKSTATUS serialize(Serializer& writer) override;
    TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment) override;

    // A copy of the user's default DecoProperty and the current sequence of the kind.
    void initialize(void* data);
    DecoProperty* getProperty() const { return static_cast<DecoProperty*>(mProperty); }

    static FrameLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);
};
