// Property records: owned strings, defaults, copying rules, exact sizes and byte-identical round trips
// through memory and a file, and readers that stop at the first failing read.
#include "core/base/OwnedString.h"
#include "core/base/MemoryManager.h"
#include "core/label/AddressProperty.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/DateTimeProperty.h"
#include "core/label/DecoProperty.h"
#include "core/label/IllustProperty.h"
#include "core/label/LabelProperty.h"
#include "core/label/PictureProperty.h"
#include "core/label/TextProperty.h"

#include "LabelTestSupport.h"
#include "core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The setters take a plain char pointer, so the samples are writable arrays and not string
// literals.
char kFont[] = "Helvetica";
char kFull[] = "Helvetica-Bold";
char kHash[] = "###";
// The literal is split because C would otherwise be read as another hex digit of the escape before
// it. The two three-byte sequences are one UTF-16 unit each, so the text has five units and the
// sequences stand at positions 2 and 4.
char kData[] = "AB\xEF\x82\xA1" "C\xEF\x82\xAE";
char kField[] = "FLD03";
char kFrame[] = "Flowers_p.vqdc";

using coretest::s;

// Start number and increment are left alone, so the round trip covers their defaults next to
// changed fields.
void fillText(TextProperty& p)
{
    // With scale 1 the value is stored as given, so 10.5 can be compared directly later.
    p.setPositionX(10.5f, 1);
    p.setPositionY(-4, 1);
    p.setObjectRotate(OBJECTROTATE_90);
    p.setPostalCodeFieldID(kField);
    p.setBarcodeCountry(BARCODECOUNTRY_US_IMBs);
    p.setMailerID(123456);
    p.setServiceType(BARCODESTID_702);
    p.setFontName(kFont);
    p.setFullFontName(kFull);
    p.setReversed(1);
    p.setSerialization(1);
    p.setReplaceString(kHash);
    p.setDigit(5);
}

void fillBarcode(BarcodeProperty& p)
{
    p.setPositionX(3, 1);
    p.setBarcodeType(BARCODETYPE_QRCODE);
    p.setText(kData);
    p.setAddFieldName(kField);
    p.setBarcodeSecurity(2);
    p.setFontName(kFont);
    p.setReplaceString(kHash);
    // These are the positions of the two multi-byte characters in kData. They must lie inside the
    // text, because the reader drops positions outside it.
    p.getDBFieldLocationsRef()->assign({2, 4});
}

// The name and the lines are local arrays that end with this function, so the property has to keep
// copies of its own; the deep-copy test reads them after the return.
void fillAddress(AddressProperty& p)
{
    char name[] = "Home";
    char lines[] = "1 Main St\nSpringfield";
    p.getReturnAddressRef()->setReturnAddress(name);
    p.getReturnAddressRef()->getReturnAddressTextRef()->initialize(lines, nullptr);
    p.setFontName(kFont);
    p.setPlacementV(FONTPLACE_V_BOTTOM);
}

} // namespace

TEST(OwnedString, CopyLPTSTR)
{
    // The target must hold null or an owned string before the call, since copyLPTSTR frees what it
    // held.
    char* target = nullptr;
    char source[] = "abc";
    copyLPTSTR(target, source);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target, source) << "a fresh copy";
    EXPECT_EQ(s(target), "abc");
    char* same = target;
    // Freeing first and copying afterwards would read the freed string here, so the equal pointers
    // have to be noticed before anything is released.
    copyLPTSTR(target, same);
    EXPECT_EQ(target, same) << "the same pointer changes nothing";
    // This call also frees the copy made above, so the test leaves nothing allocated.
    copyLPTSTR(target, nullptr);
    EXPECT_EQ(target, nullptr) << "a null source frees and leaves null";
}

// Many enum settings are compared with plain numbers, so renumbering an enumerator fails here even
// if its name stays the same.
TEST(PropertyRecords, Defaults)
{
    TextProperty text;
    EXPECT_EQ(s(text.getPostalCodeFieldID()), "NONE");
    EXPECT_EQ(text.getServiceType(), 700);
    EXPECT_EQ(text.getTextOverflow(), 1);
    EXPECT_EQ(text.getStartNumber(), 1u);
    EXPECT_EQ(text.getIncrement(), 1u);
    EXPECT_EQ(text.getDigit(), 1);
    BarcodeProperty barcode;
    EXPECT_EQ(barcode.getBarcodeType(), 2);
    EXPECT_EQ(barcode.getBarHeight(), 28);
    EXPECT_EQ(barcode.getBarWidthRatio(), 2);
    EXPECT_EQ(barcode.getReadableText(), 1);
    EXPECT_EQ(barcode.getBarcodeSecurity(), -1);
    // Numbering turned on without typing numbers counts as a text's does, never the same number on every label.
    EXPECT_EQ(barcode.getStartNumber(), 1u);
    EXPECT_EQ(barcode.getIncrement(), 1u);
    EXPECT_EQ(barcode.getDigit(), 1);
    EXPECT_EQ(barcode.getFontSize(), 12);
    EXPECT_EQ(barcode.getCharacterSet(), 1u);
    PictureProperty picture;
    EXPECT_EQ(picture.getScale(), 2);
    EXPECT_EQ(picture.getOriginalBrightness(), 1);
    EXPECT_EQ(picture.getOriginalContrast(), 1);
    EXPECT_EQ(static_cast<int>(picture.getDitherType()), 2);
    IllustProperty illust;
    EXPECT_EQ(illust.getLineType(), 1);
    EXPECT_EQ(illust.getLineBold(), 1);
    DateTimeProperty date;
    EXPECT_EQ(date.getDateTimeSetting(), 1);
    EXPECT_EQ(date.getDateTimeFormat(), 1);
    EXPECT_EQ(date.getDispDateFormat(), 1);
    // A year of 0 marks a date value that has not been set.
    EXPECT_EQ(date.getUserDateTimeRef()->getYear(), 0);
    EXPECT_EQ(date.getPlacementH(), 101);
    EXPECT_EQ(date.getPlacementV(), 201);
    LabelProperty label;
    EXPECT_EQ(label.getOrientation(), 1101);
    EXPECT_EQ(label.getFolding(), 1201);
}

// The position is divided by the scale when set and multiplied when read: 30 at scale 2 is held as
// 15, which reads as 15 at scale 1 and as 30 at scale 2.
TEST(PropertyRecords, PositionsAreStoredUnscaled)
{
    CommonProperty p;
    p.setPositionX(30, 2);
    EXPECT_FLOAT_EQ(p.getPositionX(1), 15);
    EXPECT_FLOAT_EQ(p.getPositionX(2), 30);
}

TEST(PropertyRecords, AssignmentThroughTheBaseCopiesPositionOnly)
{
    TextProperty a, b;
    fillText(a);
    CommonProperty& base = b;
    // The assignment is chosen by the static type, so only the CommonProperty part is copied,
    // which includes the rotation as well as the position.
    base = static_cast<CommonProperty&>(a);
    EXPECT_FLOAT_EQ(b.getPositionX(1), 10.5f);
    EXPECT_EQ(b.getObjectRotate(), 90);
    // The helper s() turns a null string into the text <null>, so an unset font can be compared
    // without reading through a null pointer.
    EXPECT_EQ(s(b.getFontName()), "<null>");
    // NONE is the default b was built with; the FLD03 of a has not come across.
    EXPECT_EQ(s(b.getPostalCodeFieldID()), "NONE");
    // Both sides now have the type TextProperty, so the strings are copied as well.
    b = a;
    EXPECT_EQ(s(b.getFontName()), "Helvetica");
    EXPECT_EQ(s(b.getReplaceString()), "###");
    EXPECT_NE(b.getFontName(), a.getFontName()) << "strings are fresh copies";
}

TEST(PropertyRecords, BarcodeCopyReplacesFieldPositions)
{
    BarcodeProperty a, b;
    fillBarcode(a);
    // The old list is longer than the new one and shares no value with it, so appending or
    // overwriting only the front would leave a visible remainder.
    b.getDBFieldLocationsRef()->assign({7, 8, 9});
    b = a;
    EXPECT_EQ(*b.getDBFieldLocationsRef(), (std::vector<int>{2, 4}));
}

TEST(PropertyRecords, AddressCopyIsDeep)
{
    AddressProperty a;
    fillAddress(a);
    AddressProperty b(a);
    char other[] = "Elsewhere";
    // The source is changed after the copy was made; a shared text object would show the new words
    // in b as well.
    a.getReturnAddressRef()->getReturnAddressTextRef()->initialize(other, nullptr);
    EXPECT_EQ(s(b.getReturnAddressRef()->getReturnAddressTextRef()->getStrings()), "1 Main St\nSpringfield");
    EXPECT_EQ(s(b.getReturnAddressRef()->getReturnAddress()), "Home");
    ReturnAddress& r = *b.getReturnAddressRef();
    // Both sides are the same object. An assignment that released the name before copying it would
    // have nothing left to copy.
    r = *b.getReturnAddressRef();
    EXPECT_EQ(s(r.getReturnAddress()), "Home") << "self-assignment keeps the name";
}

// From 1000 upward the last two digits are the branch and the rest is the name id: 1203 gives 1203
// % 100 = 3 and 1203 / 100 = 12. Below 1000 the whole number is the name id and the branch is 0,
// so 999 stays 999 while 1000 becomes name 10.
TEST(PropertyRecords, LabelTypeNumbers)
{
    struct Case {
        unsigned int id;
        unsigned short branch, name;
    } const cases[] = {{1203, 3, 12}, {7, 0, 7}, {999, 0, 999}, {1000, 0, 10}};
    for (auto const& c : cases) {
        LabelProperty p;
        p.setLabelTypeID(c.id);
        EXPECT_EQ(p.getBranchNo(), c.branch) << c.id;
        EXPECT_EQ(p.getRcNameID(), c.name) << c.id;
    }
}

// A null buffer makes serialize report the size only. The size is replaced and not added to, so
// one variable serves for many queries.
TEST(PropertyRecords, SizesOfKnownRecords)
{
    TextProperty text;
    unsigned long size = 0;
    text.serialize(nullptr, size);
    // A string takes a 4-byte count and 2 bytes per UTF-16 unit, so the four letters of the
    // default add 8.
    EXPECT_EQ(size, 112u) << "\"NONE\" adds 8 to the 104 bytes";
    // A null string still writes its count, so only the 8 bytes of text disappear.
    text.setPostalCodeFieldID(nullptr);
    text.serialize(nullptr, size);
    EXPECT_EQ(size, 104u);
    BarcodeProperty barcode;
    barcode.serialize(nullptr, size);
    EXPECT_EQ(size, 88u);
    // Three positions of 4 bytes each bring 88 to 100; the count in front of them is already part
    // of the 88.
    barcode.getDBFieldLocationsRef()->assign({0, 1, 2});
    barcode.serialize(nullptr, size);
    EXPECT_EQ(size, 100u);
    PictureProperty picture;
    picture.serialize(nullptr, size);
    EXPECT_EQ(size, 35u);
    IllustProperty illust;
    illust.serialize(nullptr, size);
    EXPECT_EQ(size, 21u);
    DecoProperty deco;
    deco.serialize(nullptr, size);
    EXPECT_EQ(size, 17u);
    DateTimeProperty date;
    date.serialize(nullptr, size);
    EXPECT_EQ(size, 74u);
    AddressProperty address;
    address.serialize(nullptr, size);
    EXPECT_EQ(size, 42u + 4 + 8);
    LabelProperty label;
    label.serialize(nullptr, size);
    EXPECT_EQ(size, 19u);
    DateTimeValue value;
    value.serialize(nullptr, size);
    EXPECT_EQ(size, 10u);
}

// Every record: the size query equals the bytes written, one byte short fails, the memory and file forms
// are the same bytes, reading back (memory and file) and writing again gives the same bytes, and every
// cut of the record fails to read.
template <class P> void roundTrip(P& record, PrivateHome& home, char const* name)
{
    // The template serves many record types, and the trace adds the record's name to a failure
    // message.
    SCOPED_TRACE(name);
    Bytes bytes = writeToMemory(record);
    EXPECT_EQ(writeOneShort(record), TUK_ERR_MEMORY);
    // The name is also used as the file name, so records that share one home need different names.
    RecordFile file(home.root() + "/" + name);
    EXPECT_EQ(file.write([&](Serializer& w) { return record.serialize(w); }), bytes);

    void* buffer = bytes.data();
    // The reader takes the buffer's exact size, so reading past the record is a failure and not a
    // read of stray bytes.
    Serializer reader(buffer, bytes.size(), 0);
    std::unique_ptr<P> back(P::deserialize(reader));
    // This ASSERT leaves only roundTrip; the calling test goes on with its next record.
    ASSERT_TRUE(back);
    // Comparing the rewritten bytes covers the stored fields without naming them, so the same
    // template fits records with different members.
    EXPECT_EQ(writeToMemory(*back), bytes);
    std::unique_ptr<P> fromFile(file.read([](Serializer& r) { return P::deserialize(r); }));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(writeToMemory(*fromFile), bytes);

    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Bytes part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        // A cut of 0 has no data to point to. Any valid address will do there, so that the failure
        // comes from the size of 0 and not from a null pointer.
        void* p = part.empty() ? static_cast<void*>(&cut) : part.data();
        Serializer r(p, part.size(), 0);
        std::unique_ptr<P> none(P::deserialize(r));
        EXPECT_FALSE(none) << "cut at " << cut;
    }
}

TEST(PropertyRecords, RoundTripEveryRecord)
{
    PrivateHome home;
    TextProperty text;
    fillText(text);
    roundTrip(text, home, "text");
    BarcodeProperty barcode;
    fillBarcode(barcode);
    roundTrip(barcode, home, "barcode");
    PictureProperty picture;
    picture.setSourceType(SOURCETYPE_CAMERA);
    picture.setContrast(-20);
    roundTrip(picture, home, "picture");
    IllustProperty illust;
    illust.setLineBold(7);
    roundTrip(illust, home, "illust");
    DecoProperty deco;
    deco.setDecoFrameFile(kFrame);
    roundTrip(deco, home, "deco");
    // A decoration without a frame file checks that a missing string also survives the trip, next
    // to the filled record above.
    DecoProperty bareDeco;
    roundTrip(bareDeco, home, "deco-bare");
    DateTimeProperty date;
    date.setDateTimeSetting(DATETIMESETTING_USER);
    // The leap day and the late hour are values that a rounding or checking step could easily
    // change.
    date.getUserDateTimeRef()->setDateTimeValue(2024, 2, 29, 23, 59);
    date.setFullFontName(kFull);
    roundTrip(date, home, "date");
    AddressProperty address;
    fillAddress(address);
    roundTrip(address, home, "address");
    LabelProperty label;
    label.setLabelTypeID(1203);
    label.setBrightness(-2);
    label.setPrioritizeSetting(1);
    roundTrip(label, home, "label");
}

// A start number, increment or digit count outside 1..99999 (digits 1..99), stored by an older version (a barcode
// never given numbers holds 0) or set by a caller, reads and stays as the nearest value in range: an increment of
// 0 or a start of 0 would print the same number on every label, and nothing outside the range is written again.
TEST(PropertyRecords, SerialNumbersStayWithinTheirRange)
{
    // Each row gives the stored numbers first and the expected ones after them. For example 100000
    // becomes 99999, 0 becomes 1, and a digit count of 0xFFFF becomes 99.
    const struct {
        unsigned int start, increment;
        unsigned short digit;
        unsigned int wantStart, wantIncrement;
        unsigned short wantDigit;
        const char* why;
    } cases[] = {
        {0, 0, 0, 1, 1, 1, "a barcode stored before numbers had defaults"},
        {1, 1, 1, 1, 1, 1, "the lowest values"},
        {99999, 99999, 99, 99999, 99999, 99, "the highest values"},
        {100000, 100000, 100, 99999, 99999, 99, "one above"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF, 99999, 99999, 99, "a damaged record"},
        {42, 7, 5, 42, 7, 5, "ordinary values stay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A default barcode has no field positions, so nothing variable follows the serial group
        // and it can be found by counting back from the end.
        BarcodeProperty stored;
        Bytes bytes = writeToMemory(stored);
        // Behind the serial group's start number: increment, zero flag, digits, ask flag, field-position count 0.
        ASSERT_GE(bytes.size(), 16u);
        // The 16 bytes are start 4, increment 4, zero flag 1, digits 2, ask flag 1 and position
        // count 4.
        unsigned char* group = bytes.data() + bytes.size() - 16;
        // The numbers are patched into the bytes because the setters would already bring them into
        // range, and the reader's own limit would go untested.
        std::memcpy(group, &c.start, 4);
        std::memcpy(group + 4, &c.increment, 4);
        // Offset 9 steps over the zero flag at 8. The address may be odd, which memcpy allows.
        std::memcpy(group + 9, &c.digit, 2);
        void* buffer = bytes.data();
        Serializer reader(buffer, bytes.size(), 0);
        std::unique_ptr<BarcodeProperty> back(BarcodeProperty::deserialize(reader));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getStartNumber(), c.wantStart);
        EXPECT_EQ(back->getIncrement(), c.wantIncrement);
        EXPECT_EQ(back->getDigit(), c.wantDigit);

        // The second half takes the other way in, through the setters, and uses a text so that
        // both property types are covered.
        TextProperty set;
        set.setStartNumber(c.start);
        set.setIncrement(c.increment);
        set.setDigit(c.digit);
        EXPECT_EQ(set.getStartNumber(), c.wantStart) << "set";
        EXPECT_EQ(set.getIncrement(), c.wantIncrement) << "set";
        EXPECT_EQ(set.getDigit(), c.wantDigit) << "set";
    }
}

TEST(PropertyRecords, DateTimeUserValueSurvives)
{
    DateTimeProperty date;
    date.setDateTimeSetting(DATETIMESETTING_USER);
    date.getUserDateTimeRef()->setDateTimeValue(2030, 1, 2, 3, 4);
    Bytes bytes = writeToMemory(date);
    void* buffer = bytes.data();
    Serializer reader(buffer, bytes.size(), 0);
    std::unique_ptr<DateTimeProperty> back(DateTimeProperty::deserialize(reader));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getUserDateTimeRef()->getMinute(), 4);
    // The property holds two separate date values; the one that was not set must not pick up the
    // user's date.
    EXPECT_EQ(back->getSettingDateTimeRef()->getYear(), 0);
}

TEST(PropertyRecords, ReaderKeepsFieldsReadBeforeAFailure)
{
    IllustProperty written;
    written.setLineType(LINETYPE_DASHED);
    written.setLineBold(9);
    Bytes bytes = writeToMemory(written);
    // The full record has 21 bytes. Keeping 18 leaves the line type complete at bytes 12 to 15 and
    // only two of the four bytes of the line bold.
    bytes.resize(12 + 4 + 2); // common part, line type, half of line bold
    IllustProperty target;
    void* buffer = bytes.data();
    Serializer reader(buffer, bytes.size(), 0);
    // The derived loader does not read the common part, so that is loaded first through the same
    // reader, which then stands at byte 12.
    ASSERT_EQ(target.CommonProperty::loadSerializeData(reader), TUK_OK);
    // The object is loaded in place because deserialize gives back nothing on failure, and then
    // the fields could not be looked at.
    EXPECT_EQ(target.loadSerializeData(reader), TUK_ERR_MEMORY);
    EXPECT_EQ(target.getLineType(), 4) << "read before the failure";
    // The old value is the default 1 and not the written 9, so a half-read number is not stored.
    EXPECT_EQ(target.getLineBold(), 1) << "after the failure: old value";
}

TEST(PropertyRecords, FieldPositionsOutsideTheDataTextAreDropped)
{
    struct Case {
        std::vector<int> written;
        // The count is given apart from the list so that the record can claim more positions than
        // it holds.
        unsigned int claimed;
        TUKSTATUS status;
        std::vector<int> kept;
        char const* why;
    };
    // The data text has five UTF-16 code units.
    Case const cases[] = {
        {{2, 4}, 2, TUK_OK, {2, 4}, "positions inside the text"},
        {{2, 5, -1, 4}, 4, TUK_OK, {2, 4}, "past the end and negative are dropped"},
        {{0, 1, 2, 3, 4, 0, 1}, 7, TUK_OK, {0, 1, 2, 3, 4}, "no more than the text's length are kept"},
        {{1}, 0x40000000u, TUK_ERR_MEMORY, {}, "a huge count ends at the data"},
    };
    for (auto const& c : cases) {
        BarcodeProperty p;
        // This sets the five-unit text; its positions are replaced by those of the case right
        // after.
        fillBarcode(p);
        *p.getDBFieldLocationsRef() = c.written;
        Bytes bytes = writeToMemory(p);
        // The count stands just before the positions at the end of the record. With two positions
        // that is 2 * 4 + 4 = 12 bytes from the end.
        std::size_t at = bytes.size() - 4 * c.written.size() - 4;
        // The count is written lowest byte first. In the last case it is 0x40000000, and four
        // bytes for each would be 2^32, which wraps to 0 in 32 bits, so a size check on that
        // product alone would let it through.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(c.claimed >> (8 * i));
        void* buffer = bytes.data();
        Serializer reader(buffer, bytes.size(), 0);
        std::unique_ptr<BarcodeProperty> back(BarcodeProperty::deserialize(reader));
        // Dropped positions still give a barcode, while a count that runs past the data gives
        // none.
        EXPECT_EQ(back != nullptr, c.status == TUK_OK) << c.why;
        if (back) {
            EXPECT_EQ(*back->getDBFieldLocationsRef(), c.kept) << c.why;
        }
    }
}
