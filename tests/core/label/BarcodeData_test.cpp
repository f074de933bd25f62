// Data texts of barcodes and postal barcodes: serial numbers, merge fields with and without a record,
// field identifiers and the Intelligent Mail tracking digits.
#include "core/base/MemoryManager.h"
#include "core/database/DatabaseTable.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/TextLabelObject.h"

#include "LabelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes ownership of a text returned by the code under test: it copies the text first and then
// releases it through MemoryManager. A null result becomes a visible marker, so that it can be
// told from an empty string.
std::wstring take(wchar_t* text)
{
    std::wstring out = text ? text : L"<null>";
    MemoryManager::free(text);
    return out;
}

// The same for narrow strings, as returned by createIntelligentMailString.
std::string takeNarrow(char* text)
{
    std::string out = text ? text : "<null>";
    MemoryManager::free(text);
    return out;
}

// K must match the type, as the cast is not checked. The object belongs to the caller, who
// releases it with objectDelete.
template <class K> K* make(OBJECTTYPE type)
{
    return static_cast<K*>(LabelObjectCreator::objectCreate({}, {10, 10}, nullptr, nullptr, type));
}

} // namespace

TEST(BarcodeData, SerialString)
{
    // The digit count is a minimum width: 7 with 5 digits gives 00007, 123456 keeps its six
    // digits, and 0 adds no zeros. The largest number has ten digits, so a width of 12 puts two
    // zeros in front.
    struct Case {
        wchar_t const* text;
        wchar_t const* placeholder;
        unsigned int number;
        unsigned short digits;
        wchar_t const* result;
        char const* why;
    } const cases[] = {
        {L"No ###", L"###", 7, 5, L"No 00007", "zero fill to five digits"},
        {L"No ###", L"###", 123456, 5, L"No 123456", "never truncated"},
        {L"###-###", L"###", 42, 0, L"42-42", "every occurrence gets the same number"},
        {L"1", L"1", 1, 0, L"1", "the search goes on after the inserted digits"},
        {L"11", L"1", 11, 0, L"1111", "inserted digits are not replaced again"},
        {L"none here", L"#", 3, 2, L"none here", "no placeholder: the text itself"},
        {L"", L"#", 3, 2, L"<null>", "empty text"},
        {L"x", L"", 3, 2, L"<null>", "empty placeholder"},
        {L"#", L"#", 4294967295u, 12, L"004294967295", "the largest number"},
    };
    for (auto const& c : cases) {
        // Fresh writable copies for each case, because the function takes non-const pointers.
        std::wstring text(c.text), key(c.placeholder);
        EXPECT_EQ(take(createSerialString(text.data(), key.data(), c.number, c.digits)), c.result) << c.why;
    }
    // Null arguments give null, just as an empty text or an empty placeholder does.
    EXPECT_EQ(createSerialString(nullptr, nullptr, 1, 1), nullptr);
}

TEST(BarcodeData, FieldIdentifiers)
{
    // The numbering skips U+F0AD. Up to U+F0AC the field is the offset from U+F0A0 plus one, so
    // offset 12 is FLD13. After the gap the offset is the field number itself: U+F0AE has offset
    // 14 and is FLD14, and U+F0B6 has offset 22 and is FLD22.
    struct Case {
        wchar_t c;
        char const* id;
    } const cases[] = {{0xF0A0, "FLD01"}, {0xF0AC, "FLD13"}, {0xF0AD, "<null>"}, {0xF0AE, "FLD14"},
                       {0xF0B6, "FLD22"}, {0xF09F, "<null>"}, {0xF0B7, "<null>"}, {L'A', "<null>"}};
    for (auto const& c : cases) {
        char* id = getFieldID(c.c);
        EXPECT_EQ(std::string(id ? id : "<null>"), c.id) << std::hex << static_cast<unsigned int>(c.c);
    }
}

// Gives each test its own barcode object. The home member is constructed before SetUp creates the
// object and destroyed after TearDown deletes it.
class BarcodeObjectTest : public ::testing::Test {
protected:
    void SetUp() override { barcode = make<BarcodeLabelObject>(OBJECTTYPE_BARCODE); }
    void TearDown() override { LabelObjectCreator::objectDelete(barcode); }
    // Positions count characters, not bytes: a field character takes three bytes in the UTF-8 text
    // but one place, so in x F2 y F14 z the fields are at 1 and 3.
    void setData(char const* data, std::vector<int> positions)
    {
        barcode->getProperty()->setText(const_cast<char*>(data));
        *barcode->getProperty()->getDBFieldLocationsRef() = std::move(positions);
    }

    PrivateHome home;
    BarcodeLabelObject* barcode = nullptr;
};

// U+F0A1 is field 2, U+F0AE field 14, U+F0AD no field.
#define F2 "\xEF\x82\xA1"
// Kept as separate literals that the compiler joins, because a hex escape would otherwise swallow
// a following letter such as a or b.
#define F14 "\xEF\x82\xAE"
#define FAD "\xEF\x82\xAD"

TEST_F(BarcodeObjectTest, MergeFieldsWithAndWithoutARecord)
{
    DatabaseTable table;
    TableField field;
    table.setField(&field);
    table.appendRecord(TableRecord());
    table.setCellAtFieldID("AB", 0, "FLD02");
    table.setCellAtFieldID("", 0, "FLD14");
    // Stops here if the table itself did not store the value, so that a failure below points at
    // the merge.
    ASSERT_EQ(std::string(table.getCell(0, "FLD02")), "AB");
    // A null table stands for no record. The list of positions decides whether a merge happens at
    // all: when it is empty, the field character stays in the text. One character with two listed
    // positions gives null instead of a partial text.
    struct Case {
        char const* data;
        std::vector<int> positions;
        bool withTable;
        wchar_t const* result;
        char const* why;
    } const cases[] = {
        {"x" F2 "y" F14 "z", {1, 3}, true, L"xAByz", "values in place, an empty value drops the character"},
        {"x" F2 "y" F14 "z", {1, 3}, false, L"xyz", "without a table field characters vanish"},
        {"x" FAD "y", {1}, true, L"x\xF0ADy", "U+F0AD is never merged"},
        {"x" FAD "y", {1}, false, L"x\xF0ADy", "nor removed"},
        {"x" F2, {}, true, L"x\xF0A1", "no positions: the text unchanged"},
        {F2, {0, 0}, true, L"<null>", "fewer characters than positions: no data"},
        {"", {}, false, L"<null>", "no data text"},
    };
    for (auto const& c : cases) {
        setData(c.data, c.positions);
        EXPECT_EQ(take(barcode->createDataText(c.withTable ? &table : nullptr, 0)), c.result) << c.why;
    }
}

// The serial number goes in first, which shortens N## to N7 and moves the field character from
// place 3 to place 2. It still vanishes without a table, so the listed position cannot be used as
// an index after the replacement.
TEST_F(BarcodeObjectTest, SerialNumberBeforeMerge)
{
    BarcodeProperty* p = barcode->getProperty();
    char hash[] = "##";
    p->setReplaceString(hash);
    p->setStartNumber(7);
    p->setDigit(4);
    setData("N##" F2, {3});
    EXPECT_EQ(take(barcode->createDataText(nullptr, 0)), L"N##") << "serialization off";
    p->setSerialization(1);
    EXPECT_EQ(take(barcode->createDataText(nullptr, 0)), L"N7");
    // The digit count of 4 set above takes effect only with this switch, turning 7 into 0007.
    p->setDumpZero(1);
    EXPECT_EQ(take(barcode->createDataText(nullptr, 0)), L"N0007");
    p->setIncrement(5);
    // Adds the increment to the start number itself: 7 + 5 = 12.
    barcode->incrementNumber();
    EXPECT_EQ(p->getStartNumber(), 12u);
}

// The two questions look at different data: isDBConnected at the list of positions,
// dbConnectedObjectCount at the characters in the text. The count is therefore 2 while the list is
// still empty.
TEST_F(BarcodeObjectTest, DatabaseQuestions)
{
    setData("a" F2 FAD, {});
    EXPECT_EQ(barcode->isDBConnected(), 0) << "no positions listed";
    EXPECT_EQ(barcode->dbConnectedObjectCount(), 2) << "U+F0AD is counted";
    barcode->getProperty()->getDBFieldLocationsRef()->push_back(1);
    EXPECT_EQ(barcode->isDBConnected(), 1);
}

TEST(PostalData, IntelligentMailDigits)
{
    // The result is the two-digit barcode identifier, the three-digit service, fifteen digits of
    // mailer and serial, then the data. A mailer of 123456 leaves nine digits for the serial,
    // 901234567 leaves six, so 42 becomes 000042. An identifier of -1 is printed as 4294967295,
    // which makes the text longer.
    struct Case {
        BARCODEID id;
        BARCODESTID service;
        unsigned int mailer, serial;
        char const* data;
        char const* result;
        char const* why;
    } const cases[] = {
        {BARCODEID_00, BARCODESTID_700, 123456, 1, "12345", "00700123456000000001" "12345", "6-digit mailer, 9-digit serial"},
        {BARCODEID_50, BARCODESTID_712, 987654321, 42, "", "<null>", "empty data"},
        {BARCODEID_10, BARCODESTID_704, 987654321, 42, "", "<null>", "empty data"},
        {BARCODEID_10, BARCODESTID_704, 901234567, 42, "0", "10704901234567000042" "0", "9-digit mailer, 6-digit serial"},
        {static_cast<BARCODEID>(-1), BARCODESTID_700, 0, 0, "1", "4294967295700000000000000000" "1", "unsigned values"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(takeNarrow(TextLabelObject::createIntelligentMailString(c.id, c.service, c.mailer, c.serial,
                                                                          const_cast<char*>(c.data))),
                  c.result)
            << c.why;
}

TEST(PostalData, DataTextPerPostalKind)
{
    PrivateHome home;
    auto* text = make<TextLabelObject>(OBJECTTYPE_TEXT);
    TextProperty* p = text->getProperty();
    p->setMailerID(123456);
    p->setSerialNumber(1);
    // One object serves all the cases and only the kind changes. The Intelligent Mail row reads
    // 00, 700, 123456, 000000001 and then 12345; identifier and service are the object's defaults,
    // since this test sets only the mailer and the serial number.
    struct Case {
        BARCODECOUNTRY kind;
        char const* data;
        wchar_t const* result;
        char const* why;
    } const cases[] = {
        {BARCODECOUNTRY_US_POSTNET9, "12345-6789", L"123456789", "nine-digit POSTNET drops the hyphen"},
        {BARCODECOUNTRY_US_POSTNET9, "123456789", L"123456789", "no hyphen: unchanged"},
        {BARCODECOUNTRY_US_POSTNET11, "12345-6789", L"12345-6789", "other POSTNET kinds keep it"},
        {BARCODECOUNTRY_US_IMBs, "12345", L"0070012345600000000112345", "tracking digits in front"},
        {BARCODECOUNTRY_US_OneCode, "", L"<null>", "empty data: none"},
        {BARCODECOUNTRY_JP, "100-0001", L"100-0001", "passed through"},
    };
    for (auto const& c : cases) {
        p->setBarcodeCountry(c.kind);
        EXPECT_EQ(take(text->createPostalDataText(const_cast<char*>(c.data))), c.result) << c.why;
    }
    LabelObjectCreator::objectDelete(text);
}

#undef F2
#undef F14
#undef FAD
