// The checks the libusb reader makes on every string descriptor before it trusts a length from the device.
#include "kit/usb/FakeUsbEnumerator.h"
#include "kit/usb/LibusbUsbEnumerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Feeds hand-built descriptor bytes to the string and language parsers and checks the result
// against tables, then checks the fake enumerator's vendor filter. A row holds the raw bytes, the
// expected verdict and value, and a reason that is printed when the row fails. The parsers get the
// received size apart from the length byte inside the data, so the rows can make the two disagree.
TEST(StringDescriptor, AcceptsOnlySoundHeaders)
{
    // The first byte counts the whole descriptor with its two header bytes, the second is the type
    // (3 for a string), and UTF-16 units follow low byte first: 0x3D, 0xD8, 0x00, 0xDE is the pair
    // D83D DE00, or U+1F600.
    struct Case {
        Bytes bytes;
        bool ok;
        std::string text;
        const char* why;
    } const cases[] = {
        {{8, 3, 'T', 0, 'U', 0, 'K', 0}, true, "TUK", "three code units"},
        {{2, 3}, true, "", "an empty string"},
        {{6, 3, 0xE9, 0, 0xAC, 0x20}, true, "\xC3\xA9\xE2\x82\xAC", "e acute and the euro sign in UTF-8"},
        {{6, 3, 0x3D, 0xD8, 0x00, 0xDE}, true, "\xF0\x9F\x98\x80", "a surrogate pair"},
        {{4, 3, 0x00, 0xD8}, true, "\xEF\xBF\xBD", "a lone surrogate becomes U+FFFD"},
        {{8, 3, 'T', 0, 'U', 0, 'K', 0, 'X', 0}, true, "TUK", "bytes past bLength are not read"},
        {{7, 3, 'T', 0, 'U', 0, 'K'}, false, "", "odd length"},
        {{1, 3}, false, "", "length under 2"},
        {{0, 3}, false, "", "length 0"},
        {{8, 2, 'T', 0, 'U', 0, 'K', 0}, false, "", "type is a configuration, not a string"},
        {{10, 3, 'T', 0, 'U', 0}, false, "", "longer than what arrived"},
        {{2}, false, "", "header cut short"},
        {{}, false, "", "nothing received"},
    };
    for (const Case& c : cases) {
        // The preset text shows that a refused descriptor leaves the output as it was.
        std::string text = "untouched";
        EXPECT_EQ(usbkit::parseStringDescriptor(c.bytes.data(), c.bytes.size(), &text), c.ok) << c.why;
        EXPECT_EQ(text, c.ok ? c.text : std::string("untouched")) << c.why;
    }
    std::string text;
    EXPECT_FALSE(usbkit::parseStringDescriptor(nullptr, 8, &text));
}

TEST(StringDescriptor, FirstLanguageOfDescriptorZero)
{
    struct Case {
        Bytes bytes;
        bool ok;
        std::uint16_t language;
        const char* why;
    } const cases[] = {
        {{4, 3, 0x09, 0x04}, true, 0x0409, "US English"},
        {{6, 3, 0x11, 0x04, 0x09, 0x04}, true, 0x0411, "the first of two"},
        {{2, 3}, false, 0, "no language listed"},
        {{4, 1, 0x09, 0x04}, false, 0, "not a string descriptor"},
        {{5, 3, 0x09, 0x04, 0}, false, 0, "odd length"},
    };
    for (const Case& c : cases) {
        std::uint16_t language = 0xFFFF;
        EXPECT_EQ(usbkit::parseFirstLanguage(c.bytes.data(), c.bytes.size(), &language), c.ok) << c.why;
        // The output is compared only on success; this test sets no rule for its value after a
        // failure.
        if (c.ok) {
            EXPECT_EQ(language, c.language) << c.why;
        }
    }
}

TEST(FakeUsbEnumerator, ReportsTheAskedVendorAndCountsEnumerations)
{
    usbkit::FakeUsbEnumerator fake({{0xF1E0, 0x0101, "A"}, {0x04B8, 0x0101, "B"}, {0xF1E0, 0x0102, "C"}});
    const auto found = fake.enumerate(0xF1E0);
    // An assert, because the next check indexes the second element.
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[1].serial, "C");
    EXPECT_EQ(fake.enumerations(), 1);
}

} // namespace
