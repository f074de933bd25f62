// Template entries: record layout and round trip, image path by type, stable byte-order sort.
#include "core/base/Serializer.h"
#include "core/label/TUKTemplateList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An entry built from its record, the only way to set every field without template files.
TUKTemplateList makeEntry(const char* name, const char* file, const char* image, long long time, int type)
{
    // The buffer is far larger than the test strings need; the zeros behind the record are left
    // unread.
    std::vector<unsigned char> buffer(1024);
    // The last argument chooses the direction: 1 writes and 0 reads.
    Serializer writer(buffer.data(), static_cast<unsigned long>(buffer.size()), 1);
    // The writes must follow the record's order of name, file, image, time and type, since the
    // fields carry no tags and a swap would be read as other values.
    EXPECT_EQ(writer.write(const_cast<char*>(name)), TUK_OK);
    EXPECT_EQ(writer.write(const_cast<char*>(file)), TUK_OK);
    EXPECT_EQ(writer.write(const_cast<char*>(image)), TUK_OK);
    EXPECT_EQ(writer.write(time), TUK_OK);
    EXPECT_EQ(writer.write(type), TUK_OK);
    Serializer reader(buffer.data(), static_cast<unsigned long>(buffer.size()), 0);
    std::unique_ptr<TUKTemplateList> entry(TUKTemplateList::deserialize(reader));
    EXPECT_NE(entry, nullptr);
    // A value must be returned even when reading failed, so the failure is recorded above and an
    // empty entry stands in. The returned entry is a copy, and the one that was read is freed
    // here.
    return entry ? *entry : TUKTemplateList();
}

TEST(TUKTemplateList, NewEntryIsEmptyLabelTemplateOf24Bytes)
{
    TUKTemplateList entry;
    EXPECT_STREQ(entry.getTemplateName(), "");
    EXPECT_STREQ(entry.getFilePath(), "");
    EXPECT_STREQ(entry.getTemplateImagePath(), "");
    EXPECT_EQ(entry.getFileTimestamp(), 0);
    EXPECT_EQ(entry.getType(), HUXFILETYPE_LABEL_TEMPLATE);

    unsigned long size = 0;
    ASSERT_EQ(entry.serialize(nullptr, size), TUK_OK);
    // Three string counts of 4 bytes, the 8-byte time and the 4-byte type make 24.
    EXPECT_EQ(size, 24u);
    std::vector<unsigned char> bytes(size);
    ASSERT_EQ(entry.serialize(bytes.data(), size), TUK_OK);
    // three empty strings, time 0, type 65
    std::vector<unsigned char> expected(24, 0);
    // The type follows 12 bytes of counts and 8 of time, so its lowest byte is at 20.
    expected[20] = 65;
    EXPECT_EQ(bytes, expected);
}

TEST(TUKTemplateList, RecordRoundTripKeepsEveryField)
{
    // The time needs more than 32 bits, so a reader or writer that kept only the lower half would
    // be caught.
    TUKTemplateList entry = makeEntry("Büro", "/t/USER_1.vq", "/t/a.png", 0x123456789LL, 65);
    unsigned long size = 0;
    ASSERT_EQ(entry.serialize(nullptr, size), TUK_OK);
    // "Büro" is 4 UTF-16 units, the paths 12 and 8
    EXPECT_EQ(size, 24u + 8 + 24 + 16);
    std::vector<unsigned char> bytes(size);
    ASSERT_EQ(entry.serialize(bytes.data(), size), TUK_OK);

    Serializer reader(bytes.data(), size, 0);
    std::unique_ptr<TUKTemplateList> back(TUKTemplateList::deserialize(reader));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->getTemplateName(), "Büro");
    EXPECT_STREQ(back->getFilePath(), "/t/USER_1.vq");
    EXPECT_STREQ(back->getTemplateImagePath(), "/t/a.png");
    EXPECT_EQ(back->getFileTimestamp(), 0x123456789LL);
    EXPECT_EQ(back->getType(), HUXFILETYPE_LABEL_TEMPLATE);
}

TEST(TUKTemplateList, ShortBuffersFailWithoutAnEntry)
{
    TUKTemplateList entry = makeEntry("name", "p", "", 7, 17);
    unsigned long size = 0;
    ASSERT_EQ(entry.serialize(nullptr, size), TUK_OK);
    std::vector<unsigned char> bytes(size);
    ASSERT_EQ(entry.serialize(bytes.data(), size), TUK_OK);
    for (unsigned long cut = 0; cut < size; ++cut) {
        // The extra byte keeps data() from being null when the cut is 0, so serialize fails on the
        // size and does not take the call for a size query.
        std::vector<unsigned char> small(cut + 1);
        // serialize takes the size by reference, so it gets a copy and the loop's bound stays as
        // it is.
        unsigned long n = cut;
        EXPECT_EQ(entry.serialize(small.data(), n), TUK_ERR_MEMORY) << cut;
        // The buffer holds the whole record but the reader is told only of the first part, so it
        // has to go by the given size.
        Serializer reader(bytes.data(), cut, 0);
        EXPECT_EQ(TUKTemplateList::deserialize(reader), nullptr) << cut;
    }
}

// loadSerializeData adds to the strings already there, so an entry meant to hold just the record
// has to start out empty, as the one made by deserialize does.
TEST(TUKTemplateList, ReadingAppendsToTheEntrysStrings)
{
    TUKTemplateList entry = makeEntry("A", "B", "C", 1, 65);
    unsigned long size = 0;
    entry.serialize(nullptr, size);
    std::vector<unsigned char> bytes(size);
    entry.serialize(bytes.data(), size);
    Serializer reader(bytes.data(), size, 0);
    ASSERT_EQ(entry.loadSerializeData(reader), TUK_OK);
    EXPECT_STREQ(entry.getTemplateName(), "AA");
    EXPECT_STREQ(entry.getFilePath(), "BB");
}

TEST(TUKTemplateList, ImagePathOnlyForLabelTemplates)
{
    // The temporary entry lives until the end of the statement, so the returned pointer is still
    // valid while it is compared.
    EXPECT_STREQ(makeEntry("n", "f", "img", 0, 65).getTemplateImagePath(), "img");
    // For a type other than the label template the getter gives null, even though an image path
    // was stored.
    EXPECT_EQ(makeEntry("n", "f", "img", 0, 17).getTemplateImagePath(), nullptr);
}

TEST(TUKTemplateList, CopiesAreIndependent)
{
    TUKTemplateList a = makeEntry("a", "fa", "ia", 1, 65);
    // This uses the copy constructor and the line for c the assignment operator; both must
    // duplicate the strings.
    TUKTemplateList b = a;
    TUKTemplateList c;
    c = a;
    const TUKTemplateList& same = c;
    c = same; // self-assignment keeps the entry
    // Replacing a releases its old strings, which would leave b and c with wrong text if they
    // shared them.
    a = makeEntry("z", "fz", "iz", 2, 17);
    EXPECT_STREQ(b.getTemplateName(), "a");
    EXPECT_STREQ(c.getFilePath(), "fa");
    EXPECT_EQ(c.getFileTimestamp(), 1);
}

TEST(TUKTemplateList, SortIsStableByBytes)
{
    struct Case {
        // The sort looks only at names, so the time can mark where an entry came from and tell the
        // two entries named b apart.
        std::vector<std::pair<const char*, long long>> in; // name, time as a tag
        std::vector<long long> expected;                   // tags in sorted order
        const char* why;
    };
    const Case cases[] = {
        {{{"b", 1}, {"B", 2}, {"a", 3}, {"b", 4}}, {2, 3, 1, 4}, "capitals first, equal names keep order"},
        {{}, {}, "empty list"},
        {{{"é", 1}, {"z", 2}, {"", 3}}, {3, 2, 1}, "UTF-8 bytes above ASCII, empty name first"},
        {{{"ab", 1}, {"a", 2}, {"abc", 3}}, {2, 1, 3}, "prefix before longer"},
    };
    for (const auto& c : cases) {
        std::vector<TUKTemplateList> list;
        for (auto [name, tag] : c.in)
            list.push_back(makeEntry(name, "", "", tag, 65));
        // In the first case B (0x42) comes before a (0x61), and the two b entries keep their
        // order, which gives the tags 2, 3, 1, 4. The é starts with 0xC3 and sorts after z only if
        // bytes are compared as unsigned.
        ASSERT_EQ(TUKTemplateList::sortTemplateList(list), TUK_OK);
        std::vector<long long> got;
        for (const auto& e : list)
            got.push_back(e.getFileTimestamp());
        EXPECT_EQ(got, c.expected) << c.why;
    }
}

} // namespace
