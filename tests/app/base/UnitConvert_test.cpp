// Interface length conversions as tables, the 32-to-24-bit row copies, the menu list and colour masking.
#include "app/base/KMenu.h"
#include "app/base/KQuartz2D.h"
#include "app/base/UnitConvert.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Checks length conversions, pixel copies, a menu list and colour masking at their edges:
// rounding, signs, overflow, row padding and null pointers. The conversion tables hold function
// pointers so that one loop can call different functions, with the name beside each because a
// pointer would not identify it in a failure message. Metric lengths count tenths of a millimetre
// and inch lengths hundredths of an inch. The menu test is one sequence, in which later steps read
// the entries and outputs that earlier steps left.
struct DpiCase {
    int (*fn)(int, int);
    const char* name;
    int v;
    int dpi;
    int expected;
    const char* why;
};

TEST(UnitConvert, ResolutionConversions)
{
    // The results fit adding one half and then cutting toward zero, which treats the signs
    // differently: 1 pixel at 72 dpi is 3.53, plus 0.5 cut to 4, while -5 pixels are -17.64, plus
    // 0.5 cut to -17. With dpi 0 the result is held at INT_MAX, except that 0 stays 0.
    const DpiCase cases[] = {
        {pixel2mm, "pixel2mm", 72, 72, 254, "one inch is 25.4 mm"},
        {pixel2mm, "pixel2mm", 1, 72, 4, "3.53 rounds up"},
        {pixel2mm, "pixel2mm", -5, 72, -17, "negatives truncate toward zero (-17.6)"},
        {pixel2mm, "pixel2mm", 0, 72, 0, "zero"},
        {pixel2mm, "pixel2mm", 300, 300, 254, "printer resolution"},
        {mm2pixel, "mm2pixel", 254, 72, 72, "inverse of the first case"},
        {mm2pixel, "mm2pixel", 5, 72, 1, "1.417 rounds down"},
        {mm2pixel, "mm2pixel", 6, 72, 2, "1.70 rounds up"},
        {mm2pixel, "mm2pixel", -6, 72, -1, "negative -1.70 truncates"},
        {pixel2inch, "pixel2inch", 72, 72, 100, "one inch"},
        {pixel2inch, "pixel2inch", 36, 72, 50, "half an inch"},
        {pixel2inch, "pixel2inch", 1, 144, 1, "0.694 rounds up"},
        {pixel2inch, "pixel2inch", 1, 300, 0, "0.333 rounds down"},
        {pixel2mm, "pixel2mm", 5, 0, INT_MAX, "no resolution saturates instead of overflowing"},
        {pixel2mm, "pixel2mm", 0, 0, 0, "0/0 gives 0"},
        {pixel2mm, "pixel2mm", INT_MAX, 1, INT_MAX, "large values saturate"},
    };
    for (const DpiCase& c : cases)
        EXPECT_EQ(c.fn(c.v, c.dpi), c.expected) << c.name << "(" << c.v << ", " << c.dpi << "): " << c.why;
}

struct UnitCase {
    int (*fn)(int);
    const char* name;
    int v;
    int expected;
    const char* why;
};

TEST(UnitConvert, MillimetreInchConversions)
{
    // inch2mm rounds to whole millimetres before scaling to tenths: 2 hundredths are 0.508 mm, so
    // 1 mm, so 10. inch2mm_tailRound rounds the tenths themselves and gives 5. Here negative
    // values mirror positive ones, unlike in the resolution conversions.
    const UnitCase cases[] = {
        {mm2inch, "mm2inch", 254, 100, "25.4 mm is one inch"},
        {mm2inch, "mm2inch", -127, -50, "sign carried over"},
        {mm2inch, "mm2inch", 1, 0, "0.39 rounds down"},
        {mm2inch, "mm2inch", 2, 1, "0.79 rounds up"},
        {mm2inch, "mm2inch", -2, -1, "halves and up go away from zero"},
        {inch2mm, "inch2mm", 100, 250, "25.4 mm rounds to whole 25 mm first"},
        {inch2mm, "inch2mm", -2, -10, "0.508 mm rounds to 1 mm"},
        {inch2mm, "inch2mm", 1, 0, "0.254 mm rounds to 0"},
        {inch2mm, "inch2mm", 0, 0, "zero"},
        {inch2mm_tailRound, "inch2mm_tailRound", 100, 254, "tenths kept"},
        {inch2mm_tailRound, "inch2mm_tailRound", -2, -5, "5.08 tenths"},
        {inch2mm_tailRound, "inch2mm_tailRound", 2, 5, "5.08 tenths"},
        {inch2mm_tailRound, "inch2mm_tailRound", 1, 3, "2.54 tenths rounds up"},
    };
    for (const UnitCase& c : cases)
        EXPECT_EQ(c.fn(c.v), c.expected) << c.name << "(" << c.v << "): " << c.why;
}

TEST(PixelRows, CopiesHonourStridesAndChannelOrder)
{
    // Two rows of two pixels; the source has 4 padding bytes per row, the destination 2.
    const unsigned char src[] = {
        10, 11, 12, 13, 20, 21, 22, 23, 0xEE, 0xEE, 0xEE, 0xEE, //
        30, 31, 32, 33, 40, 41, 42, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    const auto* s = reinterpret_cast<const char*>(src);
    // 0x77 does not occur in the source, so any write into the destination's padding would show.
    std::vector<unsigned char> d(16, 0x77);
    auto* out = reinterpret_cast<char*>(d.data());

    // 12 and 8 are the bytes per row of source and destination: 2 * 4 + 4 and 2 * 3 + 2.
    Conv32To24(s, out, 12, 8, 2, 2);
    EXPECT_EQ(d, (std::vector<unsigned char>{11, 12, 13, 21, 22, 23, 0x77, 0x77, 31, 32, 33, 41, 42, 0, 0x77, 0x77}))
        << "alpha first: bytes 1-3 taken; padding left alone";

    // The buffer still holds the previous result, so each call has to overwrite all the pixel
    // bytes for its comparison to hold.
    Conv32To24LastAlpha(s, out, 12, 8, 2, 2);
    EXPECT_EQ(d, (std::vector<unsigned char>{10, 11, 12, 20, 21, 22, 0x77, 0x77, 30, 31, 32, 40, 41, 42, 0x77, 0x77}));

    // Alpha is the fourth byte here. Only the last pixel has 0 there; the first, with alpha 13, is
    // copied as it is, so low alpha alone does not mask.
    Conv32To24LastAlphaWithMask(s, out, 12, 8, 2, 2);
    EXPECT_EQ(d,
        (std::vector<unsigned char>{10, 11, 12, 20, 21, 22, 0x77, 0x77, 30, 31, 32, 255, 0, 255, 0x77, 0x77}))
        << "the transparent last pixel becomes magenta whatever its colour";
}

TEST(KMenu, ListLifecycleAndBounds)
{
    // The pointer must be null on entry, or NewMenuData refuses with -50.
    KMenu::MenuData* menu = nullptr;
    ASSERT_EQ(KMenu::NewMenuData(&menu), 0);
    KMenu::MenuData* same = menu;
    EXPECT_EQ(KMenu::NewMenuData(&menu), -50) << "an existing list is left alone";
    EXPECT_EQ(menu, same);

    const QString a = "Printer A", b = "ipp://a", c = "";
    EXPECT_EQ(KMenu::AddMenuData(menu, &a, &b, &c, 7, 1), 0);
    EXPECT_EQ(KMenu::AddMenuData(menu, &a, &b, &c, 8, 2), 0);
    EXPECT_EQ(KMenu::AddMenuData(menu, nullptr, &b, &c, 9, 1), -50) << "no first string";
    EXPECT_EQ(KMenu::AddMenuData(nullptr, &a, &b, &c, 9, 1), -50) << "no list";

    // The outputs start with values that no row expects, so the first read must write those that
    // are checked.
    QString s1 = "x", s2 = "x", s3 = "x";
    int value = 99;
    unsigned char enable = 5;
    // The rows share their outputs and must run in this order. Row 2 sets enable to 0 and the
    // out-of-range reads do not touch it, so the 0 in the last two rows is left over from row 2.
    // Those reads still return 0, so the return code does not reveal a bad index.
    struct {
        int index;
        QString s1;
        int value;
        unsigned char enable;
        const char* why;
    } const rows[] = {
        {1, "Printer A", 7, 1, "first entry"},
        {2, "Printer A", 8, 0, "enable byte other than 1 is false"},
        {0, "", 0, 0, "index below 1: cleared outputs, enable keeps its former content"},
        {3, "", 0, 0, "index above the count"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(KMenu::GetMenuData(menu, &s1, &s2, &s3, &value, &enable, r.index), 0) << r.why;
        EXPECT_EQ(s1, r.s1) << r.why;
        EXPECT_EQ(value, r.value) << r.why;
        EXPECT_EQ(enable, r.enable) << r.why;
    }
    EXPECT_EQ(KMenu::GetMenuData(nullptr, &s1, &s2, &s3, &value, &enable, 1), -50);

    // Takes the address of the pointer so that it can reset it to null; the second call then finds
    // no list to release.
    EXPECT_EQ(KMenu::DisposeMenuData(&menu), 0);
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(KMenu::DisposeMenuData(&menu), 0) << "disposing nothing is fine";
}

TEST(KQuartz2D, MasksColoursInRange)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(10, 20, 30));
    // Lower and upper bounds in pairs for red, green and blue. The pixel (255, 0, 255) lies within
    // all three and turns transparent; (10, 20, 30) does not and stays opaque.
    const double pink[6] = {250, 255, 0, 5, 250, 255};
    QImage masked;
    ASSERT_EQ(KQuartz2D::createMaskImageRef(&image, &masked, pink), 0);
    EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(masked.pixel(1, 0)), 255);
    EXPECT_EQ(KQuartz2D::createMaskImageRef(nullptr, &masked, pink), -1);
    EXPECT_EQ(KQuartz2D::createMaskImageRef(&image, nullptr, pink), -1);
}

} // namespace
