#include "tests/sim/devices/usb_device.h"

#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/events.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/pool.h"

namespace sim {
namespace {

constexpr uint8_t kDeviceDescriptor = 1, kInterfaceDescriptor = 4, kEndpointDescriptor = 5;
constexpr uint8_t kProductString = 2;
constexpr size_t kLongestInterval = 255;
constexpr EFI_USB_ENDPOINT_DESCRIPTOR kEndpoint{.Length = sizeof kEndpoint,
                                                .DescriptorType = kEndpointDescriptor,
                                                .EndpointAddress = USB_ENDPOINT_DIR_IN | 1,
                                                .Attributes = USB_ENDPOINT_INTERRUPT,
                                                .MaxPacketSize = 8,
                                                .Interval = 4};

}  // namespace

Bytes UsbControllerPath() { return Path({PciRootNode(), PciNode(0x10, 0)}); }

UsbDevice::UsbDevice(uint8_t port, uint8_t deviceClass, uint8_t subClass, uint8_t protocol)
    : port_(port),
      interface_{.Length = sizeof interface_,
                 .DescriptorType = kInterfaceDescriptor,
                 .NumEndpoints = 1,
                 .InterfaceClass = deviceClass,
                 .InterfaceSubClass = subClass,
                 .InterfaceProtocol = protocol} {
    protocol_.UsbAsyncInterruptTransfer = kMethod<&UsbDevice::AsyncInterruptTransfer>;
    protocol_.UsbGetDeviceDescriptor = kMethod<&UsbDevice::GetDeviceDescriptor>;
    protocol_.UsbGetInterfaceDescriptor = kMethod<&UsbDevice::GetInterfaceDescriptor>;
    protocol_.UsbGetStringDescriptor = kMethod<&UsbDevice::GetStringDescriptor>;
    protocol_.UsbGetEndpointDescriptor = [](auto, uint8_t index, EFI_USB_ENDPOINT_DESCRIPTOR* descriptor) {
        if (index != 0) return EFI_NOT_FOUND;
        *descriptor = kEndpoint;
        return EFI_SUCCESS;
    };
}

Bytes UsbDevice::DevicePath() const { return Extend(UsbControllerPath(), UsbNode(port_)); }

EFI_HANDLE UsbDevice::Install(const std::string& product) {
    product_ = product;
    callback_ = nullptr;
    return Handles::Get().Install(&protocol_, Handles::Get().InstallPath(DevicePath()));
}

bool UsbDevice::Interrupt(Bytes report) {
    if (!callback_) return false;
    const RaisedTpl level(TPL_NOTIFY);
    callback_(report.data(), report.size(), context_, EFI_USB_NOERROR);
    return true;
}

EFI_STATUS UsbDevice::AsyncInterruptTransfer(uint8_t endpoint, bool isNew, size_t interval, size_t size,
                                             EFI_ASYNC_USB_TRANSFER_CALLBACK callback, void* context) {
    if (endpoint != kEndpoint.EndpointAddress) return EFI_INVALID_PARAMETER;
    if (isNew && (interval == 0 || interval > kLongestInterval || size == 0)) return EFI_INVALID_PARAMETER;
    callback_ = isNew ? callback : nullptr;
    context_ = context;
    return EFI_SUCCESS;
}

EFI_STATUS UsbDevice::GetDeviceDescriptor(EFI_USB_DEVICE_DESCRIPTOR* descriptor) {
    *descriptor = {.Length = sizeof *descriptor,
                   .DescriptorType = kDeviceDescriptor,
                   .BcdUSB = 0x0200,
                   .StrProduct = kProductString,
                   .NumConfigurations = 1};
    return EFI_SUCCESS;
}

EFI_STATUS UsbDevice::GetInterfaceDescriptor(EFI_USB_INTERFACE_DESCRIPTOR* descriptor) {
    *descriptor = interface_;
    return EFI_SUCCESS;
}

EFI_STATUS UsbDevice::GetStringDescriptor(uint16_t, uint8_t id, char16_t** text) {
    if (id != kProductString) return EFI_NOT_FOUND;
    *text = Pool::Get().Duplicate(ToUtf16(product_));
    return *text ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace sim
