// IllustProperty: line style of a drawn shape (line, rectangle, ellipse).
//
// Record, 21 bytes (little-endian): common part (12 bytes), line type i32, line bold i32, fix aspect ratio u8.
#pragma once

#include "core/label/CommonProperty.h"

class IllustProperty : public CommonProperty {
public:
    IllustProperty() = default;
    IllustProperty(IllustProperty const& other);
    using CommonProperty::copyMember;
    ~IllustProperty() override = default;
    virtual void copyMember(IllustProperty const& other);
    IllustProperty& operator=(IllustProperty const& other);

    LINETYPE getLineType() const { return mLineType; }
    void setLineType(LINETYPE const& v) { mLineType = v; }
    LINEBOLD getLineBold() const { return mLineBold; }
    void setLineBold(LINEBOLD const& v) { mLineBold = v; }
    unsigned char getFixAspectRatio() const { return mFixAspectRatio; }
    void setFixAspectRatio(unsigned char const& v) { mFixAspectRatio = v; }

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    static IllustProperty* deserialize(Serializer& reader) { return deserializeProperty<IllustProperty>(reader); }
    unsigned long serializedSize() const { return 21; }

private:
    LINETYPE mLineType = LINETYPE_SOLID;
    LINEBOLD mLineBold = 1;
    unsigned char mFixAspectRatio = 0;
};
