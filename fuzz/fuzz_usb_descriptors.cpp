// The USB readers of the printer presence: the input is read as a string descriptor (serial and language) and,
// split at 0x1E bytes into (idVendor, idProduct, serial) triples, as the files of a sysfs device tree.
// Whatever they accept must be well-formed: UTF-8 text, the asked vendor, bounded counts and serials.
#include "FuzzInput.h"
#include "kit/usb/LibusbUsbEnumerator.h"
#include "kit/usb/SysfsUsbEnumerator.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kVendor = 0xF1E0;
// A few more devices than an enumeration reports, so the bound is reached.
constexpr std::size_t kMaxEntries = usbkit::kMaxDevices + 4;

bool isUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
            : (lead & 0xF8) == 0xF0                                            ? 3
                                                                               : 4;
        if (extra == 4 || i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

void checkDescriptor(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    if (usbkit::parseStringDescriptor(data, size, &text)) {
        if (data[0] > size || data[0] % 2 != 0 || data[1] != 3 || !isUtf8(text))
            std::abort();
        // Each UTF-16 unit gives at most three bytes (a pair of units four).
        if (text.size() > (data[0] - 2u) / 2u * 3u)
            std::abort();
    }
    std::uint16_t language = 0;
    if (usbkit::parseFirstLanguage(data, size, &language) && (size < 4 || data[0] < 4))
        std::abort();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    fuzzinput::writeInput(path.string(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void checkSysfsTree(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0x1E)
            fields.emplace_back();
        else
            fields.back().push_back(static_cast<char>(data[i]));
    }
    const std::filesystem::path root = fuzzinput::inputPath("devices");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::create_directories(root, ignored);
    std::size_t entries = 0;
    for (std::size_t i = 0; i + 1 < fields.size() && entries < kMaxEntries; i += 3, ++entries) {
        const std::filesystem::path device = root / ("1-" + std::to_string(entries));
        std::filesystem::create_directory(device, ignored);
        writeFile(device / "idVendor", fields[i]);
        writeFile(device / "idProduct", fields[i + 1]);
        if (i + 2 < fields.size())
            writeFile(device / "serial", fields[i + 2]);
    }
    const std::vector<usbkit::UsbDevice> found = usbkit::SysfsUsbEnumerator(root.string()).enumerate(kVendor);
    if (found.size() > usbkit::kMaxDevices || found.size() > entries)
        std::abort();
    for (const usbkit::UsbDevice& device : found)
        if (device.idVendor != kVendor || device.serial.size() > usbkit::kMaxSerialBytes
            || device.serial.find('\0') != std::string::npos)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkDescriptor(data, size);
    std::uint16_t id = 0;
    if (usbkit::parseSysfsId(std::string(reinterpret_cast<const char*>(data), size), &id)
        && (size < 4 || size > 5))
        std::abort();
    checkSysfsTree(data, size);
    return 0;
}
