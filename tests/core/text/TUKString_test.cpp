// Attributed text: attribute equality and runs, UTF-16 positions, edits, merge-field counts, and the record
// written, sized and read back, including damaged records.
#include "core/text/TUKString.h"

#include "core/base/Serializer.h"
#include "core/database/DatabaseManager.h"
#include "core/label/LabelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The names are writable arrays because the setters take non-const char pointers. At file scope
// they outlive each attribute that is given them.
char kArial[] = "Arial";
char kArialFull[] = "ArialMT";
char kTimes[] = "Times";

// The full name stays "ArialMT" unless the caller passes another, even for Times. Attributes built
// from kArial and kTimes therefore differ in the font name alone, and their names take the same
// room in a record.
TUKStringAttribute font(char* name, char* full = kArialFull)
{
    TUKStringAttribute a;
    a.setFontName(name);
    a.setFullFontName(full);
    return a;
}

// Building a std::string from a null pointer is undefined, and absent names are null here. The
// placeholder makes such a mismatch a readable failure.
std::string s(char const* text)
{
    return text ? text : "<null>";
}

} // namespace

// The null font name among these defaults matters elsewhere: an attribute without one compares
// unequal to everything, itself included, and this decides how runs are counted.
TEST(TUKStringAttribute, DefaultsMatchTheFormatPage)
{
    TUKStringAttribute a;
    EXPECT_EQ(a.getIsCharactor(), 0);
    EXPECT_EQ(a.getFontName(), nullptr);
    EXPECT_EQ(a.getFontSize(), 12);
    EXPECT_EQ(a.getPlacementH(), 101);
    EXPECT_EQ(a.getPlacementV(), 201);
    EXPECT_EQ(a.getCharacterSet(), 1u);
    EXPECT_EQ(a.getFontWidth(), 0);
}

// Each row starts from two equal attributes and changes at most one property of the second, so a
// failing row points to one property. Font width is the exception among them: it is stored but not
// compared.
TEST(TUKStringAttribute, Equality)
{
    struct Case {
        char const* why;
        // The lambdas in the table capture nothing, which is what lets them convert to a plain
        // function pointer.
        void (*change)(TUKStringAttribute&);
        bool equal;
    };
    Case const cases[] = {
        {"a copy with names is equal", [](TUKStringAttribute&) {}, true},
        {"font width takes no part", [](TUKStringAttribute& a) { a.setFontWidth(9); }, true},
        {"no font name equals nothing", [](TUKStringAttribute& a) { a.setFontName(nullptr); }, false},
        {"missing full name", [](TUKStringAttribute& a) { a.setFullFontName(nullptr); }, false},
        {"other font", [](TUKStringAttribute& a) { a.setFontName(kTimes); }, false},
        {"merge-field flag", [](TUKStringAttribute& a) { a.setIsCharactor(1); }, false},
        {"size", [](TUKStringAttribute& a) { a.setFontSize(13); }, false},
        {"reversed", [](TUKStringAttribute& a) { a.setReversed(1); }, false},
        {"character set", [](TUKStringAttribute& a) { a.setCharacterSet(2); }, false},
    };
    for (auto const& c : cases) {
        TUKStringAttribute a = font(kArial);
        TUKStringAttribute b = a;
        c.change(b);
        EXPECT_EQ(compareAtteibute(a, b), c.equal) << c.why;
    }
    // Both arguments are the same object, so a shortcut that compares addresses would wrongly
    // answer true.
    TUKStringAttribute bare;
    EXPECT_FALSE(compareAtteibute(bare, bare)) << "a record without a font name does not equal itself";
}

// An assignment that released its own names before copying from the source would lose both of them
// here.
TEST(TUKStringAttribute, SelfAssignmentKeepsNames)
{
    TUKStringAttribute a = font(kArial);
    TUKStringAttribute& same = a;
    a = same;
    EXPECT_EQ(s(a.getFontName()), "Arial");
    EXPECT_EQ(s(a.getFullFontName()), "ArialMT");
}

// Attributes are counted per UTF-16 unit while the text's length is counted in UTF-8 bytes, so the
// two numbers differ outside ASCII. The emoji followed by x gives 2+1 = 3 positions and 4+1 = 5
// bytes.
TEST(TUKString, PositionsAreUtf16CodeUnits)
{
    struct Case {
        char const* text;
        int attributes;
        int bytes;
        char const* why;
    };
    Case const cases[] = {
        {"A\xC3\xA9", 2, 3, "A and e-acute: two positions, three bytes"},
        {"\xF0\x9F\x98\x80x", 3, 5, "a character outside the BMP takes a surrogate pair"},
        {"\xE3\x81\x82", 1, 3, "a kana is one position"},
        {"", 0, 0, "empty text"},
    };
    for (auto const& c : cases) {
        TUKString t;
        char* text = const_cast<char*>(c.text);
        t.initialize(text, nullptr);
        EXPECT_EQ(t.getAttributeCount(), c.attributes) << c.why;
        EXPECT_EQ(t.getStringsLength(), c.bytes) << c.why;
    }
}

// Here the caller sets the number of attributes, not the text. The first call makes two in Arial.
// The second grows the list to four and fills just positions 2 and 3 with Times. The third cuts it
// to one, although the text still has four letters.
TEST(TUKString, InitializeAtLengthKeepsExistingAndCopiesTheGivenAttribute)
{
    TUKString t;
    char text[] = "abcd";
    TUKStringAttribute arial = font(kArial);
    t.initializeAtLength(2, text, &arial);
    TUKStringAttribute times = font(kTimes);
    t.initializeAtLength(4, text, &times);
    // Receives how many positions carry equal attributes from the asked one on: 2 at position 0
    // and again 2 at position 2, where the font changes.
    int run = 0;
    EXPECT_EQ(s(t.getAtteibute(0, &run).getFontName()), "Arial");
    EXPECT_EQ(run, 2);
    EXPECT_EQ(s(t.getAtteibute(2, &run).getFontName()), "Times");
    EXPECT_EQ(run, 2);
    t.initializeAtLength(1, text, nullptr);
    EXPECT_EQ(t.getAttributeCount(), 1);
}

// Nameless attributes never compare equal, so neighbours do not join into a run even when they
// were created alike.
TEST(TUKString, RunsWithoutFontNamesAreOneLong)
{
    TUKString t;
    char text[] = "abc";
    t.initializeAtLength(3, text, nullptr);
    for (int i = 0; i < 3; ++i) {
        int run = 0;
        t.getAtteibute(i, &run);
        EXPECT_EQ(run, 1) << i;
    }
    unsigned long size = 0;
    // With a null target, serialize writes nothing and reports the size. Here that is 4 bytes of
    // text length, 4 of count, 6 of text and 3 times 47 of records, 155 in all.
    ASSERT_EQ(t.serialize(nullptr, size), TUK_OK);
    EXPECT_EQ(size, 8u + 6 + 3 * 47) << "one record per position even when all are equal";
}

TEST(TUKString, RunsAndRangeAssignment)
{
    TUKString t;
    char text[] = "abcdef";
    TUKStringAttribute arial = font(kArial);
    t.initialize(text, &arial);
    // After the three calls the fonts read T A T T A T. The last call covers -3 to 0, so only
    // position 0 lies inside the text. A negative start shortens the range; it does not move it to
    // the front.
    t.setAtteibute(2, 2, font(kTimes));
    t.setAtteibute(5, 10, font(kTimes)); // runs past the end: the rest is ignored
    t.setAtteibute(-3, 4, font(kTimes)); // starts before the start: only position 0
    struct Case {
        int at, run;
        char const* name;
    } const cases[] = {{0, 1, "Times"}, {1, 1, "Arial"}, {2, 2, "Times"}, {4, 1, "Arial"}, {5, 1, "Times"}};
    for (auto const& c : cases) {
        int run = 0;
        TUKStringAttribute a = t.getAtteibute(c.at, &run);
        EXPECT_EQ(run, c.run) << c.at;
        EXPECT_EQ(s(a.getFontName()), c.name) << c.at;
    }
}

// changeString receives the new text and an index, and works out from the change in UTF-16 length
// how many attributes to insert or remove there. For "ab" becoming "aéb" at 1 the length grows
// from 2 to 3, so one copy of position 0 goes in and A T becomes A A T.
TEST(TUKString, ChangeStringKeepsAttributesInStepWithUtf16)
{
    struct Case {
        char const* before;
        char const* after;
        int index;
        char const* fonts; // one letter per position: A Arial, T Times
        char const* why;
    };
    Case const cases[] = {
        {"ab", "a\xC3\xA9" "b", 1, "AAT", "non-ASCII insert adds one position, a copy of the one before"},
        {"ab", "\xC3\xA9" "ab", 0, "AAT", "insert at 0 copies position 0"},
        {"a\xC3\xA9" "b", "ab", 1, "AT", "non-ASCII delete removes one position"},
        {"ab", "a\xF0\x9F\x98\x80" "b", 1, "AAAT", "a surrogate pair takes two positions"},
        {"ab", "xy", 0, "AT", "same length: unchanged"},
        {"ab", "abc", 7, "ATT", "an index past the end appends"},
    };
    for (auto const& c : cases) {
        TUKString t;
        char* before = const_cast<char*>(c.before);
        TUKStringAttribute arial = font(kArial);
        t.initialize(before, &arial);
        // Marking the last position as Times leaves a visible border between the fonts. An
        // attribute inserted or removed at the wrong place would move that border.
        t.setAtteibute(t.getAttributeCount() - 1, 1, font(kTimes));
        char* after = const_cast<char*>(c.after);
        t.changeString(after, c.index);
        EXPECT_EQ(s(t.getStrings()), c.after) << c.why;
        // The loop below reads one attribute for each letter, so a wrong count has to stop the
        // test first.
        ASSERT_EQ(t.getAttributeCount(), static_cast<int>(std::strlen(c.fonts))) << c.why;
        for (int i = 0; c.fonts[i]; ++i)
            EXPECT_EQ(t.getAtteibute(i, nullptr).getFontName()[0], c.fonts[i]) << c.why << " at " << i;
    }
}

TEST(TUKString, SelfAssignmentAndDeepCopy)
{
    TUKString t;
    char text[] = "hello";
    TUKStringAttribute arial = font(kArial);
    t.initialize(text, &arial);
    TUKString& same = t;
    t = same;
    EXPECT_EQ(s(t.getStrings()), "hello");
    EXPECT_EQ(t.getAttributeCount(), 5);
    TUKString copy(t);
    // Overwriting the source after the copy was made shows that the copy shares neither text nor
    // names with it.
    char other[] = "bye";
    t.initialize(other, nullptr);
    EXPECT_EQ(s(copy.getStrings()), "hello");
    EXPECT_EQ(s(copy.getAtteibute(4, nullptr).getFontName()), "Arial");
}

TEST(TUKString, MergeFieldQueries)
{
    TUKString t;
    // U+F0A0, U+F0AD, U+F0B6 and U+F0B7 (just outside), each three bytes in UTF-8.
    char text[] = "a\xEF\x82\xA0\xEF\x82\xAD\xEF\x82\xB6\xEF\x82\xB7";
    t.initialize(text, nullptr);
    // Two queries on the same text use different evidence. The count looks at the characters,
    // while isDBConnected looks at the attribute flags, so setting one flag changes the second
    // answer without any change to the text.
    EXPECT_EQ(t.dbConnectedObjectCount(), 3) << "U+F0AD counts, whatever the flags";
    EXPECT_EQ(t.isDBConnected(), 0) << "the flags decide, not the characters";
    TUKStringAttribute flagged;
    flagged.setIsCharactor(1);
    t.setAtteibute(1, 1, flagged);
    EXPECT_EQ(t.isDBConnected(), 1);
}

namespace {

// Six positions: C, a, f, é, a space and one private-use character that carries the merge-field
// flag in Times. The negative width checks that the sign survives storage, and é makes the byte
// length differ from the number of positions.
TUKString sample()
{
    TUKString t;
    char text[] = "Caf\xC3\xA9 \xEF\x82\xA1";
    TUKStringAttribute arial = font(kArial);
    arial.setFontWidth(-3);
    arial.setReversed(1);
    t.initialize(text, &arial);
    TUKStringAttribute field = font(kTimes);
    field.setIsCharactor(1);
    t.setAtteibute(5, 1, field);
    return t;
}

} // namespace

TEST(TUKString, RecordSizeWriteAndReadBack)
{
    PrivateHome home;
    TUKString t = sample();
    unsigned long size = 0;
    // Measuring comes first. A named record takes 47 bytes plus two for each UTF-16 unit of its
    // names, so 47+10+14 = 71; six of them plus 8 and 12 make 446.
    ASSERT_EQ(t.serialize(nullptr, size), TUK_OK);
    // text 6 code units; five Arial records and one Times record.
    EXPECT_EQ(size, 8u + 12 + 5 * (47 + 10 + 14) + (47 + 10 + 14));
    Bytes bytes = writeToMemory(t);
    EXPECT_EQ(bytes.size(), size);
    EXPECT_EQ(writeOneShort(t), TUK_ERR_MEMORY);

    TUKString back;
    void* buffer = bytes.data();
    // The last argument selects the direction: 0 where these tests read and 1 where they write.
    Serializer reader(buffer, bytes.size(), 0);
    ASSERT_EQ(back.loadSerializeData(reader), TUK_OK);
    // Writing the loaded text again and comparing bytes covers fields that attribute equality
    // ignores, such as the font width, which is also checked on its own below.
    EXPECT_EQ(writeToMemory(back), bytes);
    EXPECT_EQ(back.getAtteibute(0, nullptr).getFontWidth(), -3);

    RecordFile file(home.root() + "/string.bin");
    Bytes onFile = file.write([&](Serializer& w) { return t.serialize(w); });
    EXPECT_EQ(onFile, bytes);
    TUKString fromFile = file.read([](Serializer& r) {
        TUKString out;
        EXPECT_EQ(out.loadSerializeData(r), TUK_OK);
        return out;
    });
    EXPECT_EQ(writeToMemory(fromFile), bytes);
}

// The record of an empty text is just a zero length and a zero count. Loading it gives a null
// string and not an empty one, so a round trip does not restore the exact state.
TEST(TUKString, EmptyTextReadsBackAbsent)
{
    TUKString t;
    char empty[] = "";
    t.initialize(empty, nullptr);
    Bytes bytes = writeToMemory(t);
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    TUKString back;
    void* buffer = bytes.data();
    Serializer reader(buffer, bytes.size(), 0);
    ASSERT_EQ(back.loadSerializeData(reader), TUK_OK);
    EXPECT_EQ(back.getStrings(), nullptr);
    EXPECT_EQ(back.getStringsLength(), 0);
}

// The record is 446 bytes long and is cut at each length from 0 to 445. Loading must report an
// error and leave the target as it was, so nothing may be stored in the target before the whole
// record has been read.
TEST(TUKString, EveryCutOfTheRecordFailsAndKeepsTheOldContents)
{
    TUKString t = sample();
    Bytes bytes = writeToMemory(t);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        TUKString back;
        char keep[] = "kept";
        back.initialize(keep, nullptr);
        Bytes part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        // An empty vector may have a null data pointer. Any valid address with size 0 takes its
        // place, so the first cut tests an empty record and not a missing buffer.
        void* buffer = part.empty() ? static_cast<void*>(keep) : part.data();
        Serializer reader(buffer, part.size(), 0);
        EXPECT_NE(back.loadSerializeData(reader), TUK_OK) << cut;
        EXPECT_EQ(s(back.getStrings()), "kept") << cut;
        EXPECT_EQ(back.getAttributeCount(), 4) << cut;
    }
}

TEST(TUKString, AttributeCountIsReconciledWithTheText)
{
    struct Case {
        // The number of records really present in the bytes. The claimed count is patched in
        // afterwards, so the two can disagree.
        int written; // attributes written for the three-letter text
        unsigned int claimed;
        TUKSTATUS status;
        int kept;
        char const* why;
    };
    Case const cases[] = {
        {5, 5, TUK_OK, 3, "surplus records are read and dropped"},
        {1, 1, TUK_OK, 3, "missing records copy the last one"},
        {0, 0, TUK_OK, 3, "no records at all: defaults"},
        {3, 0xFFFFFFFFu, TUK_ERR_MEMORY, 3, "a huge count ends at the data, costing nothing"},
    };
    for (auto const& c : cases) {
        TUKString t;
        char text[] = "xyz";
        TUKStringAttribute arial = font(kArial);
        // The attribute count is set independently of the three letters, which is how records with
        // too many or too few attributes are produced through the normal writer.
        t.initializeAtLength(c.written, text, &arial);
        Bytes bytes = writeToMemory(t);
        // The count follows the 4-byte length and 6 bytes of text.
        bytes[10] = static_cast<unsigned char>(c.claimed);
        // The count is stored with its lowest byte first in bytes 10 to 13. For the huge count the
        // reader finds three records, meets the end of the data and fails; it must not reserve
        // memory by the claimed number.
        bytes[11] = static_cast<unsigned char>(c.claimed >> 8);
        bytes[12] = static_cast<unsigned char>(c.claimed >> 16);
        bytes[13] = static_cast<unsigned char>(c.claimed >> 24);
        TUKString back;
        void* buffer = bytes.data();
        Serializer reader(buffer, bytes.size(), 0);
        EXPECT_EQ(back.loadSerializeData(reader), c.status) << c.why;
        if (c.status == TUK_OK) {
            EXPECT_EQ(back.getAttributeCount(), c.kept) << c.why;
            // With no records written, the loaded attributes are defaults without a font name, so
            // there is none to compare. With one written, position 2 holds a copy of it.
            if (c.written > 0) {
                EXPECT_EQ(s(back.getAtteibute(2, nullptr).getFontName()), "Arial") << c.why;
            }
        }
    }
}

namespace {

// A run of positions given one format: its names, and the bold face of the same family where bold is set (the
// family's name then stays shared with the run's other records, as a face changed in the text dialog leaves it).
struct FontRun {
    int start;
    int count;
    char const* name;
    char const* full;
    // Affects just the second position of the run, so a run with this flag needs a count of at
    // least 2 to keep the bold record inside it.
    bool bold;
};

TUKString formatted(char const* text, int positions, std::vector<FontRun> const& runs)
{
    TUKString t;
    // Each position begins with a default attribute without names. Positions that no run covers
    // stay that way, which is how the mixed rows get nameless records beside named ones.
    t.initializeAtLength(positions, const_cast<char*>(text), nullptr);
    for (FontRun const& run : runs) {
        TUKStringAttribute a = font(const_cast<char*>(run.name), const_cast<char*>(run.full));
        t.setAtteibute(run.start, run.count, a);
        if (run.bold) {
            a.setFontStyle(FONTSTYLE_BOLD);
            // A local array that is gone before the text is returned, so the text must hold its
            // own copy of the name by then.
            char bold[] = "Bold-Face-Of-The-Family";
            a.setFullFontName(bold);
            t.setAtteibute(run.start + 1, 1, a);
        }
    }
    return t;
}

// Every other run of seven positions in one of three fonts whose names differ in length.
std::vector<FontRun> alternatingRuns(int positions)
{
    std::vector<FontRun> runs;
    // The k-th run takes name k modulo 3 and, as its full name, the next one in the list. Each
    // name thus serves in both roles, and a size remembered for a name in one role would be tested
    // in the other.
    char const* names[] = {"A", "Helvetica Neue", "\xE6\xBA\x90\xE3\x83\x8E\xE8\xA7\x92"};
    for (int at = 0, k = 0; at < positions; at += 7, ++k)
        runs.push_back({at, 7, names[k % 3], names[(k + 1) % 3], k % 5 == 0});
    return runs;
}

} // namespace

// A file's records are laid out from the sizes counted before they are written: a size that differs from what is
// written by a byte shifts every record after the text.
TEST(TUKString, RecordSizeIsWhatIsWrittenForEveryMixOfTextAndFonts)
{
    PrivateHome home;
    std::string const longText(3000, 'w');
    struct Case {
        TUKString text;
        // False where storing changes the content: an empty text comes back as null, and invalid
        // UTF-8 is replaced by an empty string. The size check applies to those rows too.
        bool readsBackTheSame;
        char const* why;
    };
    std::vector<Case> cases;
    cases.push_back({formatted("plain", 5, {{0, 5, "Arial", "ArialMT", false}}), true, "one font"});
    // é two UTF-8 bytes, a snowman three, an emoji four and two UTF-16 units.
    cases.push_back({formatted("Caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80", 9,
                         {{0, 4, "Arial", "ArialMT", true},
                             {5, 1, "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "MS-Gothic", false},
                             {7, 2, "Noto Color Emoji \xF0\x9F\x98\x80", "NotoColorEmoji", false}}),
        true, "names and text beyond ASCII, a bold face sharing its family's name"});
    // Positions 0, 3 and 4 have no names and still must read back equal, so the text's == does not
    // follow the attribute rule that a nameless record equals nothing. The two named records add
    // 10+22 = 32 bytes each to the fixed 47.
    cases.push_back({formatted("mixed", 5, {{1, 2, "Times", "Times-Roman", false}}), true,
        "records without names beside named ones"});
    // One name ends inside a two-byte sequence, and the other contains the encoded form of a lone
    // surrogate, which UTF-8 does not allow.
    cases.push_back({formatted("bad", 3, {{0, 3, "Bad\xC3", "Arial\xED\xA0\x80", false}}), false,
        "names that are not UTF-8 are written as empty strings"});
    cases.push_back({formatted("", 0, {}), false, "no text and no records (the empty text reads back absent)"});
    cases.push_back({formatted("\xC3\x28", 2, {{0, 2, "Arial", "ArialMT", false}}), false,
        "a text that is not UTF-8 is written as an empty string, its records kept"});
    // The runs start at 0, 7, 14 and so on up to 2996. The last one asks for seven positions where
    // four remain, and setAtteibute ignores the rest.
    cases.push_back({formatted(longText.c_str(), 3000, alternatingRuns(3000)), true,
        "a long text in runs of three fonts, each name also another run's full name"});

    for (Case& c : cases) {
        unsigned long size = 0;
        ASSERT_EQ(c.text.serialize(nullptr, size), TUK_OK) << c.why;
        // The 64 spare bytes let a writer that exceeds the counted size finish, so the error shows
        // as a difference between two numbers and not as a failed write.
        Bytes room(size + 64, 0xCC);
        void* buffer = room.data();
        Serializer writer(buffer, room.size(), 1);
        ASSERT_EQ(c.text.serialize(writer), TUK_OK) << c.why;
        unsigned int written = 0;
        writer.getPosition(written);
        EXPECT_EQ(written, size) << c.why;
        EXPECT_EQ(writeOneShort(c.text), TUK_ERR_MEMORY) << c.why;

        // Drops the spare bytes, so the file comparison and the reader see the record alone.
        Bytes bytes(room.begin(), room.begin() + written);
        RecordFile file(home.root() + "/string.bin");
        EXPECT_EQ(file.write([&](Serializer& w) { return c.text.serialize(w); }), bytes) << c.why;

        TUKString back;
        void* data = bytes.data();
        Serializer reader(data, bytes.size(), 0);
        ASSERT_EQ(back.loadSerializeData(reader), TUK_OK) << c.why;
        if (c.readsBackTheSame) {
            EXPECT_TRUE(back == c.text) << c.why;
        }
    }
}

// A failed comparison of two texts shows their text.
TEST(TUKString, PrintsAsItsText)
{
    TUKString text;
    char* chars = const_cast<char*>("Oé");
    // The é is two bytes in UTF-8 but one UTF-16 unit, hence two attributes in the printed form.
    text.initialize(chars, nullptr);
    EXPECT_EQ(testing::PrintToString(text), "TUKString(\"Oé\", 2 attributes)");
}
