// ReturnAddress: a named return address with its formatted lines; held by AddressProperty and listed by
// the settings.
//
// Record: name as string, then the text as a TUKString record.
#pragma once

#include "core/base/TukStatus.h"
#include "core/text/TUKString.h"

class Serializer;

class ReturnAddress {
public:
    ReturnAddress() = default;
    ReturnAddress(ReturnAddress const& other);
    ReturnAddress& operator=(ReturnAddress const& other);
    ~ReturnAddress();

    char* getReturnAddress() const { return mReturnAddress; }
    void setReturnAddress(char* const& name);
    TUKString* getReturnAddressTextRef() { return &mText; }

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    // A new address read from reader; null when reading or allocation fails.
    static ReturnAddress* deserialize(Serializer& reader);
    unsigned long serializedSize() const;

private:
    char* mReturnAddress = nullptr;
    TUKString mText;
};
