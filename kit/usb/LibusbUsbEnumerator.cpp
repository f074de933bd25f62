// Only devices of the asked vendor are opened, and only to read descriptors on endpoint 0; every reply is
// checked against the bytes actually received before a length from it is trusted.
#include "kit/usb/LibusbUsbEnumerator.h"

#include <libusb.h>

#include <array>

namespace usbkit {

namespace {

// Lists one vendor's attached devices through libusb and decodes their serial numbers. enumerate
// sets up a libusb context for each call, picks the devices by vendor and calls readSerial, which
// asks for the language list first and then for the serial in the first language listed. The parse
// functions work on plain bytes and share checkHeader. A serial that cannot be read stays empty,
// and its device is still reported.
constexpr unsigned char kStringDescriptorType = 3;
// Device to host, standard, device.
constexpr std::uint8_t kRequestType = 0x80;

// Example: U+20AC becomes E2 82 AC. parseStringDescriptor replaces unpaired surrogates beforehand,
// so none is encoded here.
void appendUtf8(char32_t c, std::string* out)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The header rules of a string descriptor: even length 2 to 255 within what arrived, type 3.
bool checkHeader(const unsigned char* data, std::size_t received)
{
    // Both header bytes must have arrived before either is read.
    if (data == nullptr || received < 2)
        return false;
    const std::size_t length = data[0];
    return length >= 2 && length <= 255 && length % 2 == 0 && length <= received && data[1] == kStringDescriptorType;
}

// Reads one string descriptor with a bounded wait; the number of bytes received, or -1.
int readDescriptor(libusb_device_handle* handle, std::uint8_t index, std::uint16_t language,
    std::array<unsigned char, 255>* buffer)
{
    // The request value holds the descriptor type in its high byte and the index in its low byte:
    // index 2 gives 0x0302. Failures come back as negative libusb codes, hence the got > 0 tests
    // in readSerial.
    return libusb_control_transfer(handle, kRequestType,
        LIBUSB_REQUEST_GET_DESCRIPTOR, static_cast<std::uint16_t>((LIBUSB_DT_STRING << 8) | index), language,
        buffer->data(), static_cast<std::uint16_t>(buffer->size()), LibusbUsbEnumerator::kRequestTimeoutMs);
}

std::string readSerial(libusb_device* device, std::uint8_t serialIndex)
{
    // Index 0 in a device descriptor means there is no serial string; as a string index it would
    // fetch the language list.
    if (serialIndex == 0)
        return {};
    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) != 0 || handle == nullptr)
        return {};
    std::string serial;
    std::array<unsigned char, 255> buffer{};
    std::uint16_t language = 0;
    int got = readDescriptor(handle, 0, 0, &buffer);
    if (got > 0 && parseFirstLanguage(buffer.data(), static_cast<std::size_t>(got), &language)) {
        // The buffer can be reused because the language has already been copied out; got is
        // renewed so that the parser checks against this reply.
        got = readDescriptor(handle, serialIndex, language, &buffer);
        std::string text;
        // A serial over the limit is dropped, not cut. The limit can be met: 126 code units may
        // need up to 378 bytes of UTF-8.
        if (got > 0 && parseStringDescriptor(buffer.data(), static_cast<std::size_t>(got), &text)
            && text.size() <= kMaxSerialBytes)
            serial = std::move(text);
    }
    libusb_close(handle);
    return serial;
}

} // namespace

bool parseStringDescriptor(const unsigned char* data, std::size_t received, std::string* text)
{
    if (!checkHeader(data, received))
        return false;
    // A length of 10 gives 4 code units; a length of 2 gives none, and the result is an empty text
    // with true.
    const std::size_t units = (data[0] - 2u) / 2u;
    std::string out;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = static_cast<char32_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
        // A high surrogate joins with the low one after it: D83D DE00 becomes U+1F600. The bound
        // on i keeps the look-ahead inside the descriptor.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            const char32_t low = static_cast<char32_t>(data[4 + 2 * i] | (data[5 + 2 * i] << 8));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                // i does not advance here, so the unit after the unpaired one is decoded on its
                // own.
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(c, &out);
    }
    *text = std::move(out);
    return true;
}

bool parseFirstLanguage(const unsigned char* data, std::size_t received, std::uint16_t* language)
{
    // The first language takes bytes 2 and 3, so a bare two-byte header is refused.
    if (!checkHeader(data, received) || data[0] < 4)
        return false;
    *language = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
    return true;
}

std::vector<UsbDevice> LibusbUsbEnumerator::enumerate(std::uint16_t idVendor)
{
    std::vector<UsbDevice> found;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0)
        return found;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    // A negative count, libusb's error result, skips the loop.
    for (ssize_t i = 0; i < count && found.size() < kMaxDevices; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0 || descriptor.idVendor != idVendor)
            continue;
        UsbDevice device;
        device.idVendor = descriptor.idVendor;
        device.idProduct = descriptor.idProduct;
        device.serial = readSerial(list[i], descriptor.iSerialNumber);
        found.push_back(std::move(device));
    }
    // The 1 also drops the list's references to the devices; this must come before the context is
    // closed.
    if (list != nullptr)
        libusb_free_device_list(list, 1);
    libusb_exit(context);
    return found;
}

} // namespace usbkit
