// What every USB device has: a port, and USB I/O with descriptors and one interrupt endpoint.
#pragma once

#include "platform/uefi/protocols/usb_io.h"
#include "tests/sim/component.h"

namespace sim {

Bytes UsbControllerPath();

class UsbDevice {
public:
    UsbDevice(uint8_t port, uint8_t deviceClass, uint8_t subClass, uint8_t protocol);
    UsbDevice(const UsbDevice&) = delete;

    Bytes DevicePath() const;
    EFI_HANDLE Install(const std::string& product);
    // Hands a report to the driver that listens; false if none does.
    bool Interrupt(Bytes report);
    // Whether a driver has asked for the device's reports.
    bool Read() const { return callback_ != nullptr; }

private:
    EFI_STATUS AsyncInterruptTransfer(uint8_t endpoint, bool isNew, size_t interval, size_t size,
                                      EFI_ASYNC_USB_TRANSFER_CALLBACK callback, void* context);
    EFI_STATUS GetDeviceDescriptor(EFI_USB_DEVICE_DESCRIPTOR* descriptor);
    EFI_STATUS GetInterfaceDescriptor(EFI_USB_INTERFACE_DESCRIPTOR* descriptor);
    EFI_STATUS GetStringDescriptor(uint16_t language, uint8_t id, char16_t** text);

    Instance<EFI_USB_IO_PROTOCOL, UsbDevice> protocol_{this};
    uint8_t port_;
    EFI_USB_INTERFACE_DESCRIPTOR interface_;
    std::string product_;
    EFI_ASYNC_USB_TRANSFER_CALLBACK callback_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace sim
