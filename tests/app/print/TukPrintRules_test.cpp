// The rules a print job decides its driver options and page by: the resolution from the PPD's texts, the
// printer type from its model name, the speed class, the density table and its bounds, and the page size with
// the folding and rotation rules.
#include "app/print/TukPrint.h"
#include "app/print/TukPrintEntry.h"
#include "core/labeltype/LabelTypeData.h"

#include <gtest/gtest.h>

namespace {

// The value is the first number between "HWResolution[" and the closing bracket, and whatever
// cannot be read gives 300. The unclosed "[203 203" gives 300 rather than 203, and so does an
// empty default resolution even though the code beside it holds a valid 203.
TEST(TukPrintRules, ResolutionIsReadFromTheChoiceCodeOr300)
{
    struct Case {
        const char* defaultResolution;
        const char* code;
        std::int64_t dpi;
        const char* why;
    } const cases[] = {
        {"300dpi", "<</HWResolution[300 300]>>setpagedevice", 300, "our PPD"},
        {"203dpi", "<</HWResolution[203 203]>>setpagedevice", 203, "the first number is the resolution"},
        {"600x300dpi", "<</HWResolution[600 300]>>setpagedevice", 600, "horizontal first"},
        {"300dpi", "<</Resolution 300>>setpagedevice", 300, "no marker"},
        {"300dpi", "<</HWResolution[203 203 setpagedevice", 300, "no closing bracket"},
        {"300dpi", "<</HWResolution[abc 1]>>", 300, "a first part that is no number"},
        {"300dpi", "<</HWResolution[0 0]>>", 300, "0 would scale every page to nothing"},
        {"", "<</HWResolution[203 203]>>", 300, "no default resolution"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TukPrint::resolutionFromPPDValues(QString::fromLatin1(c.defaultResolution),
                      QString::fromLatin1(c.code)),
            c.dpi)
            << c.why;
}

// Places are counted from 1, which leaves 0 free for a model that is not in the list or has no
// name.
TEST(TukPrintRules, PrinterTypeIsTheModelsPlaceInTheFamilyList)
{
    const QStringList family = {"TUK-100", "TUK-200", "TUK-300", "TUK-400"};
    EXPECT_EQ(TukPrint::printerTypeWithModelName("TUK-100", family), 1U);
    EXPECT_EQ(TukPrint::printerTypeWithModelName("TUK-400", family), 4U);
    EXPECT_EQ(TukPrint::printerTypeWithModelName("TUK-500", family), 0U);
    EXPECT_EQ(TukPrint::printerTypeWithModelName("", family), 0U);
    // Without a list the installed family is used, so this line depends on the settings that
    // PrinterFamily::installed() reads.
    EXPECT_EQ(TukPrint::printerTypeWithModelName("TUK-100"), 1U) << "the installed family list";
}

// Two steps are checked as one: finePrintType turns content and printer type into a speed class,
// and stringFinePrintByType turns the class into the option's text. The printer type matters only
// for content 0; contents 2 and 1 give low and high speed on each type tried. Type 0, an unknown
// model, is treated like types 3 and 4.
TEST(TukPrintRules, SpeedFollowsContentAndPrinterType)
{
    struct Case {
        int content;
        std::uint64_t printer;
        const char* speed;
    } const cases[] = {
        {2, 0, "LowSpeed"},    // a barcode anywhere
        {2, 3, "LowSpeed"},
        {0, 1, "LowSpeed"},    // a picture, shape or frame on the first two models
        {0, 2, "LowSpeed"},
        {0, 0, "MiddleSpeed"}, // ... on the others
        {0, 3, "MiddleSpeed"},
        {0, 4, "MiddleSpeed"},
        {1, 1, "HighSpeed"},   // text only
        {1, 4, "HighSpeed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TukPrint::stringFinePrintByType(TukPrint::finePrintType(c.content, c.printer)),
            QString::fromLatin1(c.speed))
            << c.content << " on type " << c.printer;
    // A class outside the known ones falls back to high speed.
    EXPECT_EQ(TukPrint::stringFinePrintByType(7), QStringLiteral("HighSpeed"));
}

// Four density records (printer types 0, 3, 2, 1 read records 0, 1, 2, 3), two entries (USA, Germany).
_LABEL densityTable(std::int8_t usaHigh, std::int8_t germanyHigh, std::size_t records = 4, std::size_t entries = 2)
{
    _LABEL label;
    // The records are all alike, so a result does not depend on which one was read. Only their
    // number matters, for the test that asks for a record past the end.
    for (std::size_t r = 0; r < records; ++r) {
        _DENSITY_OFFSET record;
        for (std::size_t e = 0; e < entries; ++e) {
            _TBL_DENSITY entry;
            // The place in offset is the speed class. The caller chooses only the first; the other
            // two are fixed, positive in entry 0 and negative in entry 1, so that a mixed-up
            // region shows in the result.
            entry.offset[0] = e == 0 ? usaHigh : germanyHigh;
            entry.offset[1] = static_cast<std::int8_t>(e == 0 ? 1 : -1);
            entry.offset[2] = static_cast<std::int8_t>(e == 0 ? 2 : -2);
            record.entries.push_back(entry);
        }
        // The count is stored beside the vector and must match its size. It is a single byte, as
        // is densityCount, so a table built here can have at most 255 of either.
        record.count = static_cast<std::uint8_t>(entries);
        label.density.push_back(record);
    }
    label.densityCount = static_cast<std::uint8_t>(records);
    return label;
}

// The density is 100 plus 5 for each step plus the table's offset, rounded up to a multiple of 5
// and then held within the type's bounds. Step -2 with offset 3 gives 93 and so 95; step -20 gives
// 0, which becomes 70 on types 1 and 2 and 50 on the others.
TEST(TukPrintRules, DensityRuleRoundsUpWithinTheTypesBounds)
{
    const _LABEL plus3 = densityTable(3, 0);
    const _LABEL plus1 = densityTable(1, 0);
    // Both regions differ here, 0 for entry 0 and 4 for entry 1, so the same call gives 100 or 105
    // depending on the region.
    const _LABEL none = densityTable(0, 4);
    struct Case {
        const _LABEL* table;
        std::uint64_t printer;
        // A step may be any stored 64-bit value. 1LL << 62 times 5 does not fit in 64 bits, so it
        // has to be bounded before it is multiplied.
        std::int64_t step;
        std::int64_t made;
        int speed;
        const char* sent;
        const char* why;
    } const cases[] = {
        {&none, 3, 0, 0, 0, "100", "no offset"},
        {&plus3, 3, -2, 0, 0, "95", "100 - 10 + 3 = 93 goes up to 95"},
        {&plus1, 0, 0, 0, 0, "105", "101 goes up, never down"},
        {&none, 1, -20, 0, 0, "70", "types 1 and 2 go no lower than 70"},
        {&none, 2, -20, 0, 0, "70", ""},
        {&none, 0, -20, 0, 0, "50", "the others go down to 50"},
        {&none, 4, -20, 0, 0, "50", ""},
        {&none, 3, 20, 0, 0, "130", "never above 130"},
        {&none, 1, 20, 0, 0, "130", ""},
        {&none, 3, 0, 1, 0, "105", "Germany reads entry 1 (offset 4)"},
        {&none, 3, 0, 0xFFFF, 0, "100", "an unset region reads entry 0"},
        {&none, 3, 0, 0, 2, "105", "the low speed's offset is the third (2 for USA)"},
        {&none, 3, 0, 1, 2, "100", "Germany low speed -2 goes up to 100"},
        {&none, 3, 0, 0, 5, "100", "a speed class above 2 takes no offset"},
        {&none, 3, 1LL << 62, 0, 0, "130", "a huge stored step does not overflow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TukPrint::stringDensity(c.table, c.printer, c.step, c.made, c.speed), QString::fromLatin1(c.sent))
            << c.why << " (type " << c.printer << ", step " << c.step << ")";
}

// A null string means that no density is sent, which differs from sending a default of 100. It is
// the answer when the printer type's record or the region's entry lies past the end of the table,
// or when there is no table.
TEST(TukPrintRules, DensityIsLeftOutRatherThanReadPastTheTable)
{
    const _LABEL threeRecords = densityTable(0, 0, 3, 2);
    const _LABEL oneEntry = densityTable(0, 0, 4, 1);
    EXPECT_TRUE(TukPrint::stringDensity(&threeRecords, 1, 0, 0, 0).isNull()) << "type 1 reads record 3";
    // Type 2 reads record 2, the last of the three, so a short table still serves the types whose
    // records it has.
    EXPECT_EQ(TukPrint::stringDensity(&threeRecords, 2, 0, 0, 0), QStringLiteral("100"));
    EXPECT_TRUE(TukPrint::stringDensity(&oneEntry, 0, 0, 1, 0).isNull()) << "Germany reads entry 1";
    EXPECT_EQ(TukPrint::stringDensity(&oneEntry, 0, 0, 0, 0), QStringLiteral("100"));
    EXPECT_TRUE(TukPrint::stringDensity(nullptr, 0, 0, 0, 0).isNull());
}

// The page's first side comes from the label's height and its second from the width, so 100 by 40
// gives 40 by 100. The flag swaps the sides and also changes 1101 to 1102 or back. When folded,
// the larger of the two opposite margins is taken off twice: left 2 and right 5 leave 100 - 2 * 5
// = 90.
TEST(TukPrintRules, PageSizeFollowsFoldingAndTheRotationFlag)
{
    struct Case {
        float width, height, top, bottom, left, right;
        int fold, orientation;
        bool rotationFlag;
        QSizeF page;
        int rotate;
        const char* why;
    } const cases[] = {
        {100, 40, 0, 0, 0, 0, 1201, 1101, false, {40, 100}, 1101, "A (from the height) wide, B high"},
        {100, 40, 0, 0, 0, 0, 1201, 1101, true, {100, 40}, 1102, "the flag turns the page and the job"},
        {100, 40, 0, 0, 0, 0, 1201, 1102, true, {100, 40}, 1101, ""},
        {100, 40, 0, 0, 2, 5, 1202, 1101, false, {40, 90}, 1101, "folded 1101: left and right both 5"},
        {100, 40, 2, 5, 0, 0, 1202, 1102, false, {30, 100}, 1102, "folded 1102: top and bottom both 5"},
        {150.7f, 80.2f, 0, 0, 0, 0, 1201, 1101, false, {80, 150}, 1101, "fractions are cut off"},
    };
    for (const Case& c : cases) {
        // Starts at 0, which no case expects, so a call that does not write the rotation fails the
        // check below.
        int rotate = 0;
        EXPECT_EQ(TukPrintEntry::pageSize(c.width, c.height, c.top, c.bottom, c.left, c.right, c.fold,
                      c.orientation, c.rotationFlag, &rotate),
            c.page)
            << c.why;
        EXPECT_EQ(rotate, c.rotate) << c.why;
    }
}

} // namespace
