// Each attribute file is read with a fixed small bound; an entry whose identifiers are missing or malformed is
// skipped, and a serial that is too long or holds a NUL counts as no serial.
#include "kit/usb/SysfsUsbEnumerator.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace usbkit {

namespace {

// Up to `limit` bytes of the file; false when it cannot be opened or read, or holds more than `limit` bytes.
bool readSmallFile(const std::filesystem::path& path, std::size_t limit, std::string* out)
{
    // O_NONBLOCK and a regular-file check: a FIFO in a device folder must not hold up the printer list.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    bool ok = true;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok || got > limit)
        return false;
    text.resize(got);
    *out = std::move(text);
    return true;
}

std::string readSerial(const std::filesystem::path& path)
{
    std::string text;
    if (!readSmallFile(path, kMaxSerialBytes + 1, &text))
        return {};
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (text.size() > kMaxSerialBytes || text.find('\0') != std::string::npos)
        return {};
    return text;
}

} // namespace

bool parseSysfsId(const std::string& text, std::uint16_t* value)
{
    std::string digits = text;
    if (!digits.empty() && digits.back() == '\n')
        digits.pop_back();
    if (digits.size() != 4)
        return false;
    unsigned int v = 0;
    for (char c : digits) {
        unsigned int d = 0;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned int>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned int>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned int>(c - 'A' + 10);
        else
            return false;
        v = v * 16 + d;
    }
    *value = static_cast<std::uint16_t>(v);
    return true;
}

SysfsUsbEnumerator::SysfsUsbEnumerator(std::string root)
    : mRoot(std::move(root))
{
}

bool SysfsUsbEnumerator::available() const
{
    std::error_code ec;
    std::filesystem::directory_iterator it(mRoot, ec);
    return !ec;
}

std::vector<UsbDevice> SysfsUsbEnumerator::enumerate(std::uint16_t idVendor)
{
    std::vector<std::filesystem::path> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(mRoot, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    // Bus order, the same on every run.
    std::sort(entries.begin(), entries.end());

    std::vector<UsbDevice> found;
    for (const std::filesystem::path& entry : entries) {
        if (found.size() >= kMaxDevices)
            break;
        std::string text;
        UsbDevice device;
        if (!readSmallFile(entry / "idVendor", 8, &text) || !parseSysfsId(text, &device.idVendor))
            continue;
        if (device.idVendor != idVendor)
            continue;
        if (!readSmallFile(entry / "idProduct", 8, &text) || !parseSysfsId(text, &device.idProduct))
            continue;
        device.serial = readSerial(entry / "serial");
        found.push_back(std::move(device));
    }
    return found;
}

} // namespace usbkit
