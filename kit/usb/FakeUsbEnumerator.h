// An enumerator with a fixed device list for tests; it counts how often it was asked.
#pragma once

#include "kit/usb/UsbEnumerator.h"

namespace usbkit {

class FakeUsbEnumerator : public UsbEnumerator {
public:
    FakeUsbEnumerator() = default;
    explicit FakeUsbEnumerator(std::vector<UsbDevice> devices)
        : mDevices(std::move(devices))
    {
    }

    void setDevices(std::vector<UsbDevice> devices) { mDevices = std::move(devices); }
    int enumerations() const { return mEnumerations; }

    std::vector<UsbDevice> enumerate(std::uint16_t idVendor) override
    {
        ++mEnumerations;
        std::vector<UsbDevice> found;
        for (const UsbDevice& device : mDevices)
            if (device.idVendor == idVendor && found.size() < kMaxDevices)
                found.push_back(device);
        return found;
    }

private:
    std::vector<UsbDevice> mDevices;
    int mEnumerations = 0;
};

} // namespace usbkit
