// Reads attached USB devices from the kernel's sysfs tree (<root>/<device>/idVendor, idProduct, serial): no
// device is opened, so a busy printer answers at once.
#pragma once

#include "kit/usb/UsbEnumerator.h"

namespace usbkit {

class SysfsUsbEnumerator : public UsbEnumerator {
public:
    static constexpr const char* kDefaultRoot = "/sys/bus/usb/devices";

    explicit SysfsUsbEnumerator(std::string root = kDefaultRoot);

    // True when the tree exists and can be listed.
    bool available() const;
    std::vector<UsbDevice> enumerate(std::uint16_t idVendor) override;

private:
    std::string mRoot;
};

// "04b8\n" -> 0x04b8: exactly four hexadecimal digits, an optional line end; false for anything else.
bool parseSysfsId(const std::string& text, std::uint16_t* value);

} // namespace usbkit
