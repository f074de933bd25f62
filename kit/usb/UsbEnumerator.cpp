// The system's enumerator decides per enumeration, so a tree that appears or vanishes is followed.
#include "kit/usb/UsbEnumerator.h"

#include "kit/usb/LibusbUsbEnumerator.h"
#include "kit/usb/SysfsUsbEnumerator.h"

namespace usbkit {

namespace {

class SystemUsbEnumerator : public UsbEnumerator {
public:
    std::vector<UsbDevice> enumerate(std::uint16_t idVendor) override
    {
        SysfsUsbEnumerator sysfs;
        if (sysfs.available())
            return sysfs.enumerate(idVendor);
        return LibusbUsbEnumerator().enumerate(idVendor);
    }
};

} // namespace

std::unique_ptr<UsbEnumerator> makeSystemEnumerator()
{
    return std::make_unique<SystemUsbEnumerator>();
}

} // namespace usbkit
