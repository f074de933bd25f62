// TUKString: the core's attributed text, a UTF-8 text with one TUKStringAttribute per UTF-16 code unit.
//
// Record (little-endian): text as string (u32 UTF-16LE byte count, then the bytes), u32 attribute count n,
// then n attribute records, position 0 first. 8 bytes plus the text's UTF-16LE bytes plus the records.
#pragma once

#include "core/base/TukStatus.h"
#include "core/text/TUKStringAttribute.h"

#include <vector>

class Serializer;

class TUKString {
public:
    TUKString();
    TUKString(TUKString const& other);
    TUKString& operator=(TUKString const& other);
    // The same text with the same attribute at every position.
    bool operator==(TUKString const& other) const;
    ~TUKString();

    char* getStrings() const { return mText; }
    int getStringsLength() const;
    int getAttributeCount() const { return static_cast<int>(mAttributes.size()); }

    // Copies the text and sizes the list to count: new tail entries copy attribute (defaults when null).
    void initializeAtLength(int count, char* const& text, TUKStringAttribute* attribute);
    // As above with count = the text's length in UTF-16 code units.
    void initialize(char* const& text, TUKStringAttribute* attribute);
    // Copies the text and takes over the caller's list by exchange.
    void initialize(char* const& text, std::vector<TUKStringAttribute>& attributes);
    // Replaces the text after an edit at UTF-16 position index, removing or inserting attributes there.
    void changeString(char* const& text, int index);

    TUKStringAttribute getAtteibute(int index, int* runLength) const;
    void setAtteibute(int start, int count, TUKStringAttribute attribute);

    int isDBConnected() const;
    unsigned short dbConnectedObjectCount() const;

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    unsigned long serializedSize() const;

    void debugMember() {}

    // Number of UTF-16 code units of a UTF-8 text; 0 for null, empty or invalid text.
    static int utf16Length(char const* text);

private:
    char* mText = nullptr;
    std::vector<TUKStringAttribute> mAttributes;
};
