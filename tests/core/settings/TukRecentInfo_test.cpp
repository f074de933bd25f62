// Recent-list entries: exact record sizes, thumbnails, copies, and the orders of the three lists.
#include "core/settings/TukRecentInfo.h"

#include "core/base/Serializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks recent-list entries in two ways: their byte form and their place in a list. Entries are
// serialized, read back through a Serializer and compared as bytes, including damaged thumbnails
// and buffers cut at every length. The order tests build small lists with one-letter names, call
// the static add, sort and update functions, and compare the joined names with a string such as
// "aNbc". This helper only casts away const so that literals fit the char* setters.
char* text(const char* s)
{
    return const_cast<char*>(s);
}

// The null buffer in the first call asks for the size, the second call fills it. EXPECT is used
// because gtest's ASSERT macros need a function returning void.
std::vector<unsigned char> toBytes(const TUKRecentInfo& entry)
{
    unsigned long size = 0;
    EXPECT_EQ(entry.serialize(nullptr, size), TUK_OK);
    std::vector<unsigned char> bytes(size);
    void* buffer = bytes.data();
    EXPECT_EQ(entry.serialize(buffer, size), TUK_OK);
    return bytes;
}

TEST(TUKRecentInfo, EmptyEntryIs65BytesAndReadsBackNull)
{
    TUKRecentInfo entry;
    std::vector<unsigned char> bytes = toBytes(entry);
    ASSERT_EQ(bytes.size(), 65u);

    TUKRecentInfo back;
    // The old name proves that loading clears a field which is empty in the buffer, instead of
    // leaving it alone.
    back.setLabelName(text("stale"));
    Serializer reader(static_cast<void*>(bytes.data()), bytes.size(), 0);
    ASSERT_EQ(back.loadSerializeData(reader), TUK_OK);
    for (char* field : {back.getThumbnaiFileName(), back.getSizeString(), back.getSizeStringInch(),
                        back.getLabelFullPath(), back.getLabelFileName(), back.getLabelName(),
                        back.getConnectDBPath(), back.getConnectDBName(), back.getLabelType()})
        EXPECT_EQ(field, nullptr);
    unsigned char* pixels = nullptr;
    unsigned int count, w, h;
    PICTURECOLOR layout;
    // Without a stored thumbnail the getter reports an error, not an empty picture.
    EXPECT_EQ(back.getThumbnaiData(&pixels, count, w, h, layout), TUK_ERR_GENERAL);
}

TEST(TUKRecentInfo, FullEntryRoundTrip)
{
    // 48 x 24 pixels of 3 bytes make the 3456 bytes expected below. The values wrap modulo 256 and
    // neighbours differ, so shifted or lost pixels show up.
    std::vector<unsigned char> rgb(48 * 24 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7);
    TUKRecentInfo entry;
    entry.setBookmark(1);
    entry.setThumbnaiFileName(text("/t/a.png"));
    ASSERT_EQ(entry.setThumbnaiData(rgb.data(), static_cast<unsigned int>(rgb.size()), 48, 24, PICTURECOLOR_RGB),
              TUK_OK);
    entry.setSizeString(text("62 mm x 29 mm"));
    entry.setSizeStringInch(text("2.4\" x 1.1\""));
    // The accented letters take two bytes each in UTF-8, so text length and stored length must not
    // be mixed up.
    entry.setLabelFullPath(text("/home/u/Documents/Varnetta/Labels/\xC3\xA9t\xC3\xA9.vq"));
    entry.setLabelFileName(text("\xC3\xA9t\xC3\xA9.vq"));
    // Negative and below the 32-bit minimum of about -2.1 billion, so a timestamp cut to 32 bits
    // or read as unsigned would not survive.
    entry.setRecentTimestamp(-5'000'000'000LL);
    entry.setLabelName(text("Summer"));
    entry.setConnectDBPath(text("/db/x.vqdb"));
    entry.setConnectDBName(text("x"));
    entry.setLabelType(text("Address"));
    entry.setLabelTypeID(12345);

    std::vector<unsigned char> bytes = toBytes(entry);
    std::size_t strings = 0;
    for (char* s : {entry.getThumbnaiFileName(), entry.getSizeString(), entry.getSizeStringInch(),
                    entry.getLabelFullPath(), entry.getLabelFileName(), entry.getLabelName(),
                    entry.getConnectDBPath(), entry.getConnectDBName(), entry.getLabelType()})
        strings += Serializer::getStringBytes(s);
    // The 65 bytes of an empty entry are the fixed part; only the encoded strings and the pixels
    // come on top.
    EXPECT_EQ(bytes.size(), 65u + strings + rgb.size()) << "the size query is exact";

    Serializer reader(static_cast<void*>(bytes.data()), bytes.size(), 0);
    TUKRecentInfo* back = TUKRecentInfo::deserialize(reader);
    ASSERT_NE(back, nullptr);
    // Comparing the bytes covers every serialized field at once, also those not read one by one
    // below.
    EXPECT_EQ(toBytes(*back), bytes);
    unsigned char* pixels = nullptr;
    unsigned int count = 0, w = 0, h = 0;
    // Starts with a different layout, so the check below passes only if the getter writes it.
    PICTURECOLOR layout = PICTURECOLOR_GRAY;
    ASSERT_EQ(back->getThumbnaiData(&pixels, count, w, h, layout), TUK_OK);
    EXPECT_EQ(count, 3456u);
    EXPECT_EQ(w, 48u);
    EXPECT_EQ(h, 24u);
    EXPECT_EQ(layout, PICTURECOLOR_RGB);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + count), rgb);
    EXPECT_EQ(back->getRecentTimestamp(), -5'000'000'000LL);

    // Deep copies: the copy outlives the original.
    TUKRecentInfo copy(*back);
    delete back;
    EXPECT_EQ(toBytes(copy), bytes);
    const TUKRecentInfo& same = copy;
    // Self-assignment must leave strings and pixels intact.
    copy = same;
    EXPECT_EQ(toBytes(copy), bytes);
}

TEST(TUKRecentInfo, ThumbnailArguments)
{
    TUKRecentInfo entry;
    EXPECT_EQ(entry.setThumbnaiData(nullptr, 3, 1, 1, PICTURECOLOR_RGB), TUK_ERR_GENERAL);
    const unsigned char px[3] = {1, 2, 3};
    ASSERT_EQ(entry.setThumbnaiData(px, 3, 1, 1, PICTURECOLOR_RGB), TUK_OK);
    unsigned int count, w, h;
    PICTURECOLOR layout;
    // The entry holds a valid thumbnail here, so the error can only come from the null output
    // pointer.
    EXPECT_EQ(entry.getThumbnaiData(nullptr, count, w, h, layout), TUK_ERR_GENERAL);
}

// A thumbnail whose size claims more pixels than its bytes hold is damage, not a picture.
TEST(TUKRecentInfo, ThumbnailLargerThanItsBytesIsRefused)
{
    // The bytes needed are width x height x bytes per pixel: 4 x 2 x 3 = 24 for RGB, so 23 is one
    // short. 65536 x 65536 x 4 is 2^34, which is 0 in 32 bits and would then seem to fit into 16
    // bytes. In the last row 16 bytes are plenty for one pixel, so the unknown layout alone must
    // cause the refusal.
    const struct {
        unsigned int width, height;
        PICTURECOLOR layout;
        unsigned int bytes;
        bool ok;
    } cases[] = {
        {4, 2, PICTURECOLOR_RGB, 24, true},
        {4, 2, PICTURECOLOR_RGB, 23, false},
        {4, 2, PICTURECOLOR_RGBA, 32, true},
        {4, 2, PICTURECOLOR_GRAY, 8, true},
        {65536, 65536, PICTURECOLOR_RGBA, 16, false}, // product overflows 32 bits
        {1, 1, static_cast<PICTURECOLOR>(9), 16, false},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> px(c.bytes, 0x55);
        TUKRecentInfo entry;
        // The failing rows rely on the setter storing a mismatched size, because an entry without
        // a thumbnail would load with TUK_OK.
        entry.setThumbnaiData(px.data(), c.bytes, c.width, c.height, c.layout);
        std::vector<unsigned char> bytes = toBytes(entry);
        Serializer reader(static_cast<void*>(bytes.data()), bytes.size(), 0);
        TUKRecentInfo back;
        EXPECT_EQ(back.loadSerializeData(reader) == TUK_OK, c.ok) << c.width << "x" << c.height << " " << c.bytes;
    }
}

TEST(TUKRecentInfo, EveryShortBufferFails)
{
    TUKRecentInfo entry;
    entry.setLabelName(text("Name"));
    entry.setLabelTypeID(7);
    std::vector<unsigned char> bytes = toBytes(entry);
    // Cuts the record at each length from 0 to one byte short, so the end falls within every field
    // in turn, and each cut must give null.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Serializer reader(static_cast<void*>(bytes.data()), n, 0);
        TUKRecentInfo* back = TUKRecentInfo::deserialize(reader);
        EXPECT_EQ(back, nullptr) << n;
        // Does nothing for the expected null; it frees the entry if the expectation fails.
        delete back;
    }
}

// ---- list orders ----

template <typename Entry>
Entry make(long long time, unsigned char bookmark = 0, const char* name = "")
{
    Entry e;
    e.setRecentTimestamp(time);
    e.setBookmark(bookmark);
    e.setLabelName(text(name));
    return e;
}

// Joins the names in list order, so a whole order compares as one string; a null name shows as a
// dash.
template <typename Entry>
std::string names(const std::vector<Entry>& list)
{
    std::string out;
    for (const Entry& e : list)
        out += e.getLabelName() != nullptr ? e.getLabelName() : "-";
    return out;
}

TEST(RecentOrder, TimeOrderAdd)
{
    // The new entry N goes in front of the first strictly older one: 25 passes 30 and stops before
    // 20. Equal times are passed too, so 30 added to 30, 30, 10 lands third.
    const struct {
        std::vector<long long> existing; // names a, b, c ... in list order
        long long added;
        std::string expected;
        const char* why;
    } cases[] = {
        {{}, 5, "N", "empty list"},
        {{30, 20, 10}, 40, "Nabc", "newest goes first"},
        {{30, 20, 10}, 25, "aNbc", "between older and newer"},
        {{30, 20, 10}, 5, "abcN", "oldest goes last"},
        {{30, 20, 10}, 30, "aNbc", "equal to the first: second"},
        {{30, 30, 10}, 30, "abNc", "behind every equal entry"},
    };
    for (const auto& c : cases) {
        std::vector<RecentFormat> formats;
        std::vector<RecentType> types;
        // One buffer is reused for all names, so the entries must copy it; after three entries it
        // already holds "d".
        char name[2] = {'a', 0};
        for (long long t : c.existing) {
            formats.push_back(make<RecentFormat>(t, 0, name));
            types.push_back(make<RecentType>(t, 0, name));
            ++name[0];
        }
        RecentFormat f = make<RecentFormat>(c.added, 0, "N");
        RecentType t = make<RecentType>(c.added, 0, "N");
        EXPECT_EQ(RecentFormat::addRecentFormat(formats, f), TUK_OK);
        EXPECT_EQ(RecentType::addRecentType(types, t), TUK_OK);
        EXPECT_EQ(names(formats), c.expected) << c.why;
        EXPECT_EQ(names(types), c.expected) << c.why;
    }
}

TEST(RecentOrder, LabelOrderAdd)
{
    // a: bookmarked 30, b: bookmarked 10, c: 40, d: 20
    const struct {
        long long time;
        unsigned char bookmark;
        std::string expected;
        const char* why;
    } cases[] = {
        {50, 0, "abNcd", "unbookmarked passes every bookmarked entry"},
        {30, 0, "abcNd", "among unbookmarked by time"},
        {1, 0, "abcdN", "oldest unbookmarked last"},
        {50, 1, "Nabcd", "newest bookmarked first"},
        {20, 1, "aNbcd", "bookmarked between bookmarked by time"},
        {1, 1, "abNcd", "oldest bookmarked still before every unbookmarked"},
        {30, 1, "aNbcd", "equal bookmarked entry goes behind"},
        {1, 2, "abcdN", "only bookmark 1 counts as bookmarked"},
    };
    for (const auto& c : cases) {
        std::vector<RecentLabel> list = {make<RecentLabel>(30, 1, "a"), make<RecentLabel>(10, 1, "b"),
                                         make<RecentLabel>(40, 0, "c"), make<RecentLabel>(20, 0, "d")};
        RecentLabel added = make<RecentLabel>(c.time, c.bookmark, "N");
        EXPECT_EQ(RecentLabel::addRecentLabel(list, added), TUK_OK);
        EXPECT_EQ(names(list), c.expected) << c.why;
    }
}

TEST(RecentOrder, SortAndUpdate)
{
    // Three entries, the second bookmarked: it goes first, the others newest first.
    std::vector<RecentLabel> labels = {make<RecentLabel>(10, 0, "a"), make<RecentLabel>(5, 1, "b"),
                                       make<RecentLabel>(20, 0, "c")};
    RecentLabel::sortRecentLabel(labels);
    EXPECT_EQ(names(labels), "bca");

    // Clearing the only bookmark puts the entry among the others by its time.
    EXPECT_EQ(RecentLabel::updateBookmark(labels, 0, 0), TUK_OK);
    // b has time 5 and is the oldest once its bookmark is gone: 20, 10, 5.
    EXPECT_EQ(names(labels), "cab");
    // Each update sorts the list again, so an index is valid only until the next call; 2 now means
    // b.
    EXPECT_EQ(RecentLabel::updateBookmark(labels, 2, 1), TUK_OK);
    EXPECT_EQ(names(labels), "bca");
    // Index 2 is a. Its new time 30 takes it past c with 20, but not past the bookmarked b.
    EXPECT_EQ(RecentLabel::updateTimeStamp(labels, 2, 30), TUK_OK);
    EXPECT_EQ(names(labels), "bac");

    // With three entries, 3 is the first index past the end; -1 must be caught as negative.
    for (short bad : {short(-1), short(3), short(32767)}) {
        EXPECT_EQ(RecentLabel::updateTimeStamp(labels, bad, 1), TUK_ERR_GENERAL);
        EXPECT_EQ(RecentLabel::updateBookmark(labels, bad, 1), TUK_ERR_GENERAL);
    }
    EXPECT_EQ(names(labels), "bac") << "a bad index changes nothing";

    // Stable sort: equal times keep their relative order.
    std::vector<RecentFormat> formats = {make<RecentFormat>(1, 0, "a"), make<RecentFormat>(2, 0, "b"),
                                         make<RecentFormat>(1, 0, "c"), make<RecentFormat>(2, 0, "d")};
    RecentFormat::sortRecentFormat(formats);
    EXPECT_EQ(names(formats), "bdac");
    // Index 3 is c after the sort, and time 9 makes it the newest; the others keep their order.
    EXPECT_EQ(RecentFormat::updateTimeStamp(formats, 3, 9), TUK_OK);
    EXPECT_EQ(names(formats), "cbda");
    EXPECT_EQ(RecentFormat::updateTimeStamp(formats, 4, 9), TUK_ERR_GENERAL);

    std::vector<RecentType> types = {make<RecentType>(1, 0, "a"), make<RecentType>(3, 0, "b")};
    RecentType::sortRecentType(types);
    EXPECT_EQ(names(types), "ba");
    // Index 1 is a after the sort; time 4 beats the 3 of b.
    EXPECT_EQ(RecentType::updateTimeStamp(types, 1, 4), TUK_OK);
    EXPECT_EQ(names(types), "ab");
    EXPECT_EQ(RecentType::updateTimeStamp(types, -1, 4), TUK_ERR_GENERAL);
}

} // namespace
