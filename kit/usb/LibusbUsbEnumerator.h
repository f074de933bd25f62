// Reads attached USB devices through libusb-1.0 where sysfs is missing: the descriptors of the maker's devices
// with short control requests on the default pipe; no interface is claimed and no kernel driver detached.
#pragma once

#include "kit/usb/UsbEnumerator.h"

#include <cstddef>

namespace usbkit {

class LibusbUsbEnumerator : public UsbEnumerator {
public:
    // Time each control request may take, so an unanswering device never holds the caller up for long.
    static constexpr unsigned int kRequestTimeoutMs = 250;

    std::vector<UsbDevice> enumerate(std::uint16_t idVendor) override;
};

// A USB string descriptor (bLength, bDescriptorType 3, UTF-16LE code units) of `received` bytes: the text in
// UTF-8. False when bLength is odd, under 2, over 255 or over the bytes received, or the type is not 3.
bool parseStringDescriptor(const unsigned char* data, std::size_t received, std::string* text);
// String descriptor 0: the first language identifier; false when it is damaged or lists none.
bool parseFirstLanguage(const unsigned char* data, std::size_t received, std::uint16_t* language);

} // namespace usbkit
