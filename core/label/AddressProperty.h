// AddressProperty: the return address a return-address object shows, and its font.
//
// Record (little-endian): common part (12 bytes), ReturnAddress record, text tail. 42 bytes plus the
// ReturnAddress record plus the UTF-16LE bytes of the two font names.
#pragma once

#include "core/label/CommonProperty.h"
#include "core/label/PropertyFieldGroups.h"
#include "core/label/ReturnAddress.h"

class AddressProperty : public CommonProperty, public TextTail {
public:
    AddressProperty() = default;
    AddressProperty(AddressProperty const& other);
    using CommonProperty::copyMember;
    ~AddressProperty() override = default;
    virtual void copyMember(AddressProperty const& other);
    AddressProperty& operator=(AddressProperty const& other);

    ReturnAddress* getReturnAddressRef() { return &mReturnAddress; }

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    static AddressProperty* deserialize(Serializer& reader) { return deserializeProperty<AddressProperty>(reader); }
    unsigned long serializedSize() const;

private:
    ReturnAddress mReturnAddress;
};
