// CommonProperty: position and rotation of a label object; base of every object property record and
// the whole record of groups and the root.
//
// Common part, 12 bytes (little-endian): x position f32, y position f32, rotation i32, all unscaled.
// Every subclass writes this part first and then its own fields; its loadSerializeData reads its own
// fields only, deserialize reads both.
#pragma once

#include "core/base/TukStatus.h"
#include "core/label/PropertyTypes.h"

class Serializer;

class CommonProperty {
public:
    CommonProperty() = default;
    CommonProperty(CommonProperty const& other);

    // Copies position and rotation only, whatever the record's class.
    virtual void copyMember(CommonProperty const& other);
    virtual ~CommonProperty() = default;
    virtual CommonProperty& operator=(CommonProperty const& other);

    // Positions are stored unscaled: setters divide by the caller's scale, getters multiply.
    float getPositionX(float const& scale) const { return mPositionX * scale; }
    void setPositionX(float const& value, float const& scale) { mPositionX = value / scale; }
    float getPositionY(float const& scale) const { return mPositionY * scale; }
    void setPositionY(float const& value, float const& scale) { mPositionY = value / scale; }
    OBJECTROTATE getObjectRotate() const { return mObjectRotate; }
    void setObjectRotate(OBJECTROTATE const& v) { mObjectRotate = v; }

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);

    unsigned long serializedSize() const { return kSerializedSize; }

    static constexpr unsigned long kSerializedSize = 12;

private:
    float mPositionX = 0;
    float mPositionY = 0;
    OBJECTROTATE mObjectRotate = OBJECTROTATE_0;
};

#include <new>

// Shared by every subclass: a new record with defaults into which the common part and then the
// subclass's own fields are read; null (nothing left allocated) when either read or the allocation fails.
template <class P> P* deserializeProperty(Serializer& reader)
{
    P* record = new (std::nothrow) P();
    if (!record)
        return nullptr;
    if (record->CommonProperty::loadSerializeData(reader) != TUK_OK || record->loadSerializeData(reader) != TUK_OK) {
        delete record;
        return nullptr;
    }
    return record;
}
