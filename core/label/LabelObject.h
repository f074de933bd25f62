// LabelObject: the reference-counted base of everything placed on a label. Owns the object's property
// record and what every kind shares.
//
// Object record (little-endian), the same in a label file and in a memory buffer:
//   kind code i32 | property record (common part, then the kind's own part) | width f32 | height f32 |
//   identifier 16 bytes | begin corner i32 | sequence u32 | name string | database path string | extras
// The fields from width to database path are the base fields: 40 bytes plus the two strings' UTF-16LE
// bytes. A memory reader skips the identifier and the sequence, so pasted objects keep fresh ones.
#pragma once

#include "core/base/CRefObject.h"
#include "core/base/ObjectType.h"
#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"

class CommonProperty;
class Serializer;

class LabelObject : public CRefObject {
public:
    LabelObject();
    explicit LabelObject(void* data);

    ~LabelObject() override;
    void debugMember() override;
    virtual int getType();
    virtual int isDBConnected();
    virtual unsigned short dbConnectedObjectCount();
    // Null buffer: size receives the exact byte count of the record. Otherwise writes the record into
    // buffer (capacity size); 0x1001 when it is too short.
    virtual TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    // The base writes the base fields only; the kinds write the whole record.
    virtual TUKSTATUS serialize(Serializer& writer);
    // The base reads the base fields; each kind reads its extras only.
    virtual TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment);

    CommonProperty* getProperty() const { return mProperty; }
    tagTUKObjectID getObjectID() const { return mObjectID; }
    tagTUKSize getSize(float const& scale) const;
    void setSize(tagTUKSize const& size, float const& scale);
    char* getName() const { return mName; }
    void setName(char* const& name);
    char* getDatabasePath() const { return mDatabasePath; }
    void setDatabasePath(char* const& path);
    int getObjectBeginPos() const { return mObjectBeginPos; }
    unsigned int getPerObjectTypeSequence() const { return mPerObjectTypeSequence; }
    // A new identifier.
    void initialize(void* data);

    // Places an object from the two points of a drag: the box between them and the corner it began at.
    static void setPoint(tagTUKPoint const& from, tagTUKPoint const& to, LabelObject* object);

    // One object record; null on any failure. type (when given) receives the code read, also when no
    // object could be made for it. Groups nest at most kMaxGroupDepth deep; a root is taken only at the top.
    static LabelObject* deserialize(Serializer& reader, OBJECTTYPE* type, unsigned char const& increment);
    static LabelObject* deserialize(void* const& buffer, unsigned long const& size, OBJECTTYPE* type,
                                    unsigned char const& increment);

    static LabelObject* CreateObject(void* data);

    static constexpr int kMaxGroupDepth = 64;

protected:
    unsigned long baseSerializedSize() const;
    // A memory writer over buffer running the virtual record writer.
    TUKSTATUS writeBuffer(void* const& buffer, unsigned long const& size);
    // The part every kind writes first: kind code, property record, base fields.
    template <class P> TUKSTATUS writeHead(Serializer& writer);
    template <class P> TUKSTATUS sizeHead(unsigned long& size) const;

    // The reader shared by every kind: makes the object through the factory, skips the kind code, reads the
    // property record (the common part, then readOwn when given), the base fields and the extras.
    static LabelObject* readRecord(Serializer& reader, OBJECTTYPE kind, unsigned char const& increment,
                                   TUKSTATUS (*readOwn)(CommonProperty&, Serializer&));

    CommonProperty* mProperty = nullptr;
    float mWidth = 0;
    float mHeight = 0;
    tagTUKObjectID mObjectID;
    char* mName = nullptr;
    char* mDatabasePath = nullptr;
    int mObjectBeginPos = 1;
    unsigned int mPerObjectTypeSequence = 0;

    friend class GroupLabelObject;
};

#include "core/base/Serializer.h"
#include "core/label/CommonProperty.h"

template <class P> TUKSTATUS LabelObject::writeHead(Serializer& w)
{
    if (!mProperty)
        return TUK_ERR_GENERAL;
    int kind = getType();
    if (TUKSTATUS st = w.write(kind); st != TUK_OK)
        return st;
    if (TUKSTATUS st = static_cast<P*>(mProperty)->serialize(w); st != TUK_OK)
        return st;
    return LabelObject::serialize(w);
}

template <class P> TUKSTATUS LabelObject::sizeHead(unsigned long& size) const
{
    if (!mProperty)
        return TUK_ERR_GENERAL;
    size = 4 + static_cast<P const*>(mProperty)->serializedSize() + baseSerializedSize();
    return TUK_OK;
}
