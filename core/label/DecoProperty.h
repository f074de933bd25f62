// DecoProperty: the frame file of a decorative frame object.
//
// Record (little-endian): common part (12 bytes), deco frame file string, fix aspect ratio u8. 17 bytes plus
// the file name's UTF-16LE bytes.
#pragma once

#include "core/label/CommonProperty.h"

class DecoProperty : public CommonProperty {
public:
    DecoProperty() = default;
    DecoProperty(DecoProperty const& other);
    using CommonProperty::copyMember;
    ~DecoProperty() override;
    virtual void copyMember(DecoProperty const& other);
    DecoProperty& operator=(DecoProperty const& other);

    char* getDecoFrameFile() const { return mDecoFrameFile; }
    void setDecoFrameFile(char* const& file);
    unsigned char getFixAspectRatio() const { return mFixAspectRatio; }
    void setFixAspectRatio(unsigned char const& v) { mFixAspectRatio = v; }

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    static DecoProperty* deserialize(Serializer& reader) { return deserializeProperty<DecoProperty>(reader); }
    unsigned long serializedSize() const;

private:
    char* mDecoFrameFile = nullptr;
    unsigned char mFixAspectRatio = 0;
};
