// AddressProperty: copying and record form.
#include "core/label/AddressProperty.h"

#include "core/label/RecordIO.h"

// Copies an address property and writes, measures and reads its record. Writing and sizing both go
// common part, return address, text tail, so a field added to one has to be added to the other and
// to copying and loading.
AddressProperty::AddressProperty(AddressProperty const& other) : AddressProperty()
{
    AddressProperty::copyMember(other);
}

void AddressProperty::copyMember(AddressProperty const& o)
{
    CommonProperty::copyMember(o);
    mReturnAddress = o.mReturnAddress;
    copyTextTail(o);
}

AddressProperty& AddressProperty::operator=(AddressProperty const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

TUKSTATUS AddressProperty::serialize(Serializer& w)
{
    TUK_TRY(CommonProperty::serialize(w));
    TUK_TRY(mReturnAddress.serialize(w));
    return writeTextTail(w);
}

unsigned long AddressProperty::serializedSize() const
{
    return CommonProperty::kSerializedSize + mReturnAddress.serializedSize() + textTailSize();
}

TUKSTATUS AddressProperty::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

// Reads only the return address and the text tail, so the reader must already stand behind the
// common part.
TUKSTATUS AddressProperty::loadSerializeData(Serializer& r)
{
    TUK_TRY(mReturnAddress.loadSerializeData(r));
    return readTextTail(r);
}
