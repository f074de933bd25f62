// USB presence of the label printers: which devices of the maker are attached, with their serial-number strings.
// A small platform layer without Qt; the system one reads sysfs and falls back to libusb-1.0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace usbkit {

struct UsbDevice {
    std::uint16_t idVendor = 0;
    std::uint16_t idProduct = 0;
    std::string serial; // UTF-8; empty when the device has none or it could not be read
};

// At most this many devices are reported by one enumeration; the rest are ignored.
inline constexpr std::size_t kMaxDevices = 128;
// A serial-number string longer than this many bytes is not used.
inline constexpr std::size_t kMaxSerialBytes = 255;

class UsbEnumerator {
public:
    virtual ~UsbEnumerator() = default;
    // The attached devices of the vendor, in the system's order. Never seizes or claims a device.
    virtual std::vector<UsbDevice> enumerate(std::uint16_t idVendor) = 0;
};

// sysfs when the kernel offers it, else libusb-1.0.
std::unique_ptr<UsbEnumerator> makeSystemEnumerator();

} // namespace usbkit
