// The sysfs reader over a fixture tree laid out like /sys/bus/usb/devices, with damaged entries among the
// good ones, and the identifier parser as a table.
#include "kit/usb/SysfsUsbEnumerator.h"

#include "tests/support/FifoFeeder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using usbkit::UsbDevice;

// Builds small device trees in a temporary folder and checks what the sysfs enumerator reports for
// a vendor, then tests the identifier parser on plain strings. A test describes its tree as
// entries, writes them to disk, and points an enumerator at the root. The fixture gives each test
// a fresh root and removes it afterwards. Results are compared by position, so these tests also
// rely on devices coming back in name order.
struct Entry {
    const char* name;
    std::map<std::string, std::string> files; // attribute file -> contents
    const char* why;
};

void writeTree(const std::filesystem::path& root, const std::vector<Entry>& entries)
{
    // An attribute left out of the map gets no file at all, which differs from one with empty
    // contents. Binary mode and std::string keep line ends and NUL bytes exactly as given.
    for (const Entry& entry : entries) {
        std::filesystem::create_directories(root / entry.name);
        for (const auto& [file, contents] : entry.files)
            std::ofstream(root / entry.name / file, std::ios::binary) << contents;
    }
}

class SysfsTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = testenv::makeTempFolder("varnetta-sysfs");
        ASSERT_FALSE(mRoot.empty());
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    std::string mRoot;
};

TEST_F(SysfsTree, FindsVendorProductAndSerialAndIgnoresDamagedEntries)
{
    const std::string longSerial(300, 'S');
    // The first five rows are the ones that must be reported, in this order, since the loop below
    // uses tree[i] to explain found[i]. A new accepted row belongs among them, with a name that
    // sorts to the same place.
    const std::vector<Entry> tree = {
        {"1-1", {{"idVendor", "f1e0\n"}, {"idProduct", "0101\n"}, {"serial", "TUK-0001\n"}}, "a family printer"},
        {"1-2", {{"idVendor", "F1E0\n"}, {"idProduct", "0102\n"}, {"serial", "TUK-0002"}}, "upper case, no line end"},
        {"1-3", {{"idVendor", "f1e0\n"}, {"idProduct", "0103\n"}}, "no serial file: kept without a serial"},
        {"1-4", {{"idVendor", "f1e0\n"}, {"idProduct", "0104\n"}, {"serial", longSerial}}, "overlong serial dropped"},
        {"1-5", {{"idVendor", "f1e0\n"}, {"idProduct", "0101\n"}, {"serial", std::string("AB\0CD", 5)}},
            "a NUL inside the serial drops it"},
        {"1-1:1.0", {{"bInterfaceClass", "07\n"}}, "an interface, not a device"},
        {"2-1", {{"idVendor", "04b8\n"}, {"idProduct", "0101\n"}, {"serial", "OTHER"}}, "another vendor"},
        {"2-2", {{"idVendor", "f1e\n"}, {"idProduct", "0101\n"}, {"serial", "SHORT"}}, "three digits"},
        {"2-3", {{"idVendor", "f1e0x\n"}, {"idProduct", "0101\n"}, {"serial", "LONG"}}, "five characters"},
        {"2-4", {{"idVendor", "f1e0\n"}, {"idProduct", "01g1\n"}, {"serial", "BADHEX"}}, "not hexadecimal"},
        {"2-5", {{"idVendor", "f1e0\n"}, {"serial", "NOPRODUCT"}}, "no product file"},
        {"2-6", {{"idVendor", ""}, {"idProduct", "0101\n"}, {"serial", "EMPTY"}}, "empty vendor file"},
        {"2-7", {{"idVendor", std::string(4096, 'f')}, {"idProduct", "0101\n"}}, "huge vendor file"},
    };
    writeTree(mRoot, tree);
    // A vendor entry that is a folder cannot be read as a file.
    std::filesystem::create_directories(std::filesystem::path(mRoot) / "3-1" / "idVendor");
    // Nor one that is a named pipe: its open must not wait for a writer, and what a writer sends is not read.
    writeTree(mRoot, {{"3-2", {{"idProduct", "0105\n"}}, "a pipe for a vendor"}});
    // The folder 3-2 must already exist when the pipe is made in it, so the tree is written first.
    const filestest::FifoFeeder pipe((std::filesystem::path(mRoot) / "3-2" / "idVendor").string(), "f1e0\n");
    ASSERT_TRUE(pipe.made());

    usbkit::SysfsUsbEnumerator sysfs(mRoot);
    ASSERT_TRUE(sysfs.available());
    const std::vector<UsbDevice> found = sysfs.enumerate(0xF1E0);
    // The overlong serial and the one with a NUL cost only the serial: both devices stay, with an
    // empty one. Entries 3-1 and 3-2 must not appear at all.
    const std::vector<std::tuple<std::uint16_t, std::string>> expected = {
        {0x0101, "TUK-0001"}, {0x0102, "TUK-0002"}, {0x0103, ""}, {0x0104, ""}, {0x0101, ""}};
    // A wrong count stops the test here, before the loop reads found by index.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found[i].idVendor, 0xF1E0) << tree[i].why;
        EXPECT_EQ(found[i].idProduct, std::get<0>(expected[i])) << tree[i].why;
        EXPECT_EQ(found[i].serial, std::get<1>(expected[i])) << tree[i].why;
    }
    EXPECT_EQ(sysfs.enumerate(0x04B8).size(), 1U) << "the other vendor's device is found when asked for";
}

TEST_F(SysfsTree, AMissingTreeIsUnavailableAndEmpty)
{
    usbkit::SysfsUsbEnumerator sysfs(mRoot + "/none");
    EXPECT_FALSE(sysfs.available());
    EXPECT_TRUE(sysfs.enumerate(0xF1E0).empty());
}

TEST_F(SysfsTree, StopsAtTheDeviceBound)
{
    std::vector<Entry> tree;
    // Entry keeps only a pointer to its name, so all names are stored before any pointer is taken.
    // Taking c_str() while this vector still grows would leave pointers into strings that have
    // moved.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < usbkit::kMaxDevices + 5; ++i)
        names.push_back("1-" + std::to_string(1000 + i));
    for (const std::string& name : names)
        tree.push_back({name.c_str(), {{"idVendor", "f1e0\n"}, {"idProduct", "0101\n"}, {"serial", name}}, ""});
    writeTree(mRoot, tree);
    const auto found = usbkit::SysfsUsbEnumerator(mRoot).enumerate(0xF1E0);
    ASSERT_EQ(found.size(), usbkit::kMaxDevices);
    // A directory lists its entries in no fixed order, so this checks that the first name survives
    // the cut, not just any kMaxDevices entries.
    EXPECT_EQ(found.front().serial, "1-1000");
}

TEST(SysfsId, ParsesExactlyFourHexDigits)
{
    // One line end may follow the digits, but not two. The rows with a space, a sign or 0x are
    // four characters long and would pass a strtol-style parser, so a length check alone is not
    // enough.
    struct Case {
        const char* text;
        bool ok;
        std::uint16_t value;
    } const cases[] = {
        {"04b8\n", true, 0x04B8}, {"FFFF", true, 0xFFFF}, {"0000\n", true, 0},
        {"", false, 0}, {"\n", false, 0}, {"4b8\n", false, 0}, {"04b80\n", false, 0},
        {"04b8\n\n", false, 0}, {" 4b8", false, 0}, {"-4b8", false, 0}, {"0x4b", false, 0},
    };
    for (const Case& c : cases) {
        // The preset differs from every value in the table, so a write on failure would show.
        std::uint16_t value = 0xABCD;
        EXPECT_EQ(usbkit::parseSysfsId(c.text, &value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 0xABCD) << '"' << c.text << "\" (untouched on failure)";
    }
}

} // namespace
