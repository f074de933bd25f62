// ReturnAddress: copying and record form.
#include "core/label/ReturnAddress.h"

#include "core/base/MemoryManager.h"
#include "core/label/RecordIO.h"

#include <new>

// Keeps an owned name together with its formatted text and copies, writes and reads the two as a
// pair, name first. The copy constructor starts from the null default name and leaves the work to
// assignment. The buffer overload of serialize measures the record or runs the stream overload,
// and deserialize wraps loadSerializeData.
ReturnAddress::ReturnAddress(ReturnAddress const& other)
{
    *this = other;
}

ReturnAddress& ReturnAddress::operator=(ReturnAddress const& other)
{
    // On self-assignment copyLPTSTR would get the same string as source and target, so that case
    // is skipped.
    if (this != &other) {
        copyLPTSTR(mReturnAddress, other.mReturnAddress);
        mText = other.mText;
    }
    return *this;
}

ReturnAddress::~ReturnAddress()
{
    MemoryManager::free(mReturnAddress);
}

void ReturnAddress::setReturnAddress(char* const& name)
{
    copyLPTSTR(mReturnAddress, name);
}

TUKSTATUS ReturnAddress::serialize(Serializer& w)
{
    TUK_TRY(w.write(mReturnAddress));
    return mText.serialize(w);
}

unsigned long ReturnAddress::serializedSize() const
{
    return RecordIO::stringSize(mReturnAddress) + mText.serializedSize();
}

TUKSTATUS ReturnAddress::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

TUKSTATUS ReturnAddress::loadSerializeData(Serializer& r)
{
    TUK_TRY(RecordIO::readOwned(r, mReturnAddress));
    return mText.loadSerializeData(r);
}

ReturnAddress* ReturnAddress::deserialize(Serializer& r)
{
    auto* address = new (std::nothrow) ReturnAddress();
    if (!address)
        return nullptr;
    // A partly read address is deleted along with its name; on success the caller owns the result.
    if (address->loadSerializeData(r) != TUK_OK) {
        delete address;
        return nullptr;
    }
    return address;
}
