// Navigation button record: exact sizes, round trips and short buffers.
#include "core/settings/TukNavigationToolbar.h"

#include "core/base/Serializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the byte form of a navigation button record and what happens when a buffer ends too
// early. This helper serializes in two passes, first with a null buffer to learn the size and then
// into a vector of exactly that size, and the tests feed the bytes back through a Serializer.
// Reading goes either through deserialize, which yields a new object or null, or through
// loadSerializeData, which fills an existing record.
std::vector<unsigned char> toBytes(const TUKNavigationToolbar& record)
{
    unsigned long size = 0;
    EXPECT_EQ(record.serialize(nullptr, size), TUK_OK);
    std::vector<unsigned char> bytes(size);
    void* buffer = bytes.data();
    EXPECT_EQ(record.serialize(buffer, size), TUK_OK);
    return bytes;
}

TEST(TUKNavigationToolbar, SizesAndBytes)
{
    // An empty record takes 13 bytes: 4 for the button type, 1 for the show flag, 4 for the bar
    // type and 4 for the caption's byte count. The UTF-16LE caption follows without a terminator,
    // so three kana add 6 and make 19, and a surrogate pair adds 4 and makes 17.
    const struct {
        const char* caption;
        unsigned long size;
        const char* why;
    } cases[] = {
        {nullptr, 13, "null caption writes a count of 0"},
        {"", 13, "empty caption is written like null"},
        {"Hello", 23, "five characters take 10 bytes of UTF-16LE"},
        {"\xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB", 19, "three kana take 2 bytes each"},
        {"\xF0\x9F\x8F\xB7", 17, "a character outside the BMP takes a surrogate pair"},
    };
    for (const auto& c : cases) {
        TUKNavigationToolbar record;
        char* caption = const_cast<char*>(c.caption);
        record.setCaption(caption);
        EXPECT_EQ(toBytes(record).size(), c.size) << c.why;
    }

    TUKNavigationToolbar record;
    record.setRecentButtonType(RECENTLYBUTTON_TYPE);
    record.setIsShow(0);
    record.setBarType(NAVIGATIONBARTYPE_ICON);
    char* caption = const_cast<char*>("Ab");
    record.setCaption(caption);
    // In order: button type 3, show flag 0, bar type 2, a caption count of 4 bytes, then two
    // UTF-16LE characters.
    const std::vector<unsigned char> expected = {3, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 'A', 0, 'b', 0};
    EXPECT_EQ(toBytes(record), expected);
}

TEST(TUKNavigationToolbar, RoundTrip)
{
    TUKNavigationToolbar record;
    record.setRecentButtonType(RECENTLYBUTTON_FORMAT);
    record.setIsShow(0);
    record.setBarType(NAVIGATIONBARTYPE_ICON);
    char* caption = const_cast<char*>("Formats");
    record.setCaption(caption);
    std::vector<unsigned char> bytes = toBytes(record);

    Serializer reader(static_cast<void*>(bytes.data()), bytes.size(), 0);
    TUKNavigationToolbar* back = TUKNavigationToolbar::deserialize(reader);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getRecentButtonType(), RECENTLYBUTTON_FORMAT);
    EXPECT_EQ(back->getIsShow(), 0);
    EXPECT_EQ(back->getBarType(), NAVIGATIONBARTYPE_ICON);
    ASSERT_NE(back->getCaption(), nullptr);
    EXPECT_STREQ(back->getCaption(), "Formats");

    // Copies own their caption.
    TUKNavigationToolbar copy(*back);
    // Deleting the source before reading the copy exposes a caption pointer shared by the two.
    delete back;
    EXPECT_STREQ(copy.getCaption(), "Formats");
    const TUKNavigationToolbar& same = copy;
    // Self-assignment must not free the caption before copying from it.
    copy = same;
    EXPECT_STREQ(copy.getCaption(), "Formats");

    TUKNavigationToolbar plain;
    std::vector<unsigned char> nullBytes = toBytes(plain);
    Serializer nullReader(static_cast<void*>(nullBytes.data()), nullBytes.size(), 0);
    TUKNavigationToolbar* nullBack = TUKNavigationToolbar::deserialize(nullReader);
    ASSERT_NE(nullBack, nullptr);
    // Null and empty captions have the same bytes, so a count of 0 reads back as null.
    EXPECT_EQ(nullBack->getCaption(), nullptr);
    delete nullBack;
}

TEST(TUKNavigationToolbar, ShortBufferKeepsCaption)
{
    TUKNavigationToolbar source;
    source.setBarType(NAVIGATIONBARTYPE_ICON);
    char* newCaption = const_cast<char*>("New");
    source.setCaption(newCaption);
    std::vector<unsigned char> bytes = toBytes(source);

    TUKNavigationToolbar target;
    char* oldCaption = const_cast<char*>("Old");
    target.setCaption(oldCaption);
    // Ends after the bar type: the caption's count is missing.
    Serializer reader(static_cast<void*>(bytes.data()), 9, 0);
    // The 9 bytes are 4 + 1 + 4, which is just enough for the fields before the caption count.
    EXPECT_NE(target.loadSerializeData(reader), TUK_OK);
    // A failed load is not rolled back: fields read before the end keep their new values, and only
    // the caption is still the old one.
    EXPECT_EQ(target.getBarType(), NAVIGATIONBARTYPE_ICON);
    EXPECT_STREQ(target.getCaption(), "Old");

    // The caption's count claims more bytes than remain.
    Serializer shortReader(static_cast<void*>(bytes.data()), bytes.size() - 1, 0);
    // "New" takes 6 bytes, so the record has 19. With 18 the count still says 6 while 5 remain,
    // and deserialize returns null, not a partial record.
    EXPECT_EQ(TUKNavigationToolbar::deserialize(shortReader), nullptr);

    // A buffer one byte short for the writer fails.
    unsigned long size = 0;
    source.serialize(nullptr, size);
    std::vector<unsigned char> small(size - 1);
    void* buffer = small.data();
    unsigned long smallSize = small.size();
    // The writer must compare the size passed in, 18 here, with the 19 it needs before it runs
    // past the buffer.
    EXPECT_NE(source.serialize(buffer, smallSize), TUK_OK);
}

} // namespace
