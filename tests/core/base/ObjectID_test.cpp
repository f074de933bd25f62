// Object identifiers: text form and uniqueness.
#include "core/base/ObjectID.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectID, TextFormGroupsBytesInStoredOrder)
{
    struct Case {
        unsigned char first;
        const char* expected;
        const char* why;
    };
    // The second row starts at 0xF0 because 0xF0 + 15 is 0xFF, the highest start that fills 16
    // rising bytes without wrapping.
    const Case cases[] = {
        {0x00, "00010203-0405-0607-0809-0a0b0c0d0e0f", "counting bytes, lower-case hex"},
        {0xF0, "f0f1f2f3-f4f5-f6f7-f8f9-fafbfcfdfeff", "high nibbles kept, two digits each"},
    };
    for (auto const& c : cases) {
        tagTUKObjectID id;
        for (int i = 0; i < 16; ++i)
            id.bytes[i] = static_cast<std::uint8_t>(c.first + i);
        EXPECT_EQ(objectIDToString(id), c.expected) << c.why;
    }
    // The empty braces zero the identifier, and the text form still keeps its full width and its
    // dashes.
    EXPECT_EQ(objectIDToString(tagTUKObjectID{}), "00000000-0000-0000-0000-000000000000");
}

TEST(ObjectID, NewIdentifiersDiffer)
{
    tagTUKObjectID a = generateObjectID();
    tagTUKObjectID b = generateObjectID();
    EXPECT_FALSE(a == b);
    // 36 characters are 32 hex digits for 16 bytes plus four dashes.
    EXPECT_EQ(objectIDToString(a).size(), 36u);
    EXPECT_NE(objectIDToString(a), objectIDToString(b));
}

} // namespace
