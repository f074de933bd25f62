// IllustLabelObject: a drawn shape (kind 4): line, rectangle or ellipse, fixed when it is created.
//
// Record: kind code 4, the IllustProperty record, the base fields, shape kind i32.
#pragma once

#include "core/label/IllustProperty.h"
#include "core/label/LabelObject.h"

class IllustLabelObject : public LabelObject {
public:
    IllustLabelObject();
    // data: a pointer to a 32-bit shape kind (1 line, 2 rectangle, 3 ellipse), or null for 0.
    explicit IllustLabelObject(void* data);

    ~IllustLabelObject() override;
    void debugMember() override;
    int getType() override;
    int isDBConnected() override;
    unsigned short dbConnectedObjectCount() override;
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) override;
    TUKSTATUS serialize(Serializer& writer) override;
    TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment) override;

    void initialize(void* data);
    IllustProperty* getProperty() const { return static_cast<IllustProperty*>(mProperty); }

    int getIllustType() const { return mIllustType; }
    // The two ends of a drawn line, unscaled: it starts at the corner where the drag began.
    tagTUKPoint getStartPoint() const;
    tagTUKPoint getEndPoint() const;

    static IllustLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);

private:
    int mIllustType = 0;
};
