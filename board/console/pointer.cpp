#include "board/console/pointer.h"

#include <algorithm>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/scoped_event.h"
#include "platform/uefi/private/pointer_device.h"
#include "platform/uefi/protocols/usb_io.h"

namespace {

constexpr uint32_t kAxisRange = 32768;
constexpr size_t kPollingMilliseconds = 8;
constexpr uint8_t kLeftButton = 1, kRightButton = 2, kThirdButton = 4;

struct Report {
    uint8_t buttons = 0;
    uint16_t x = kAxisRange / 2;
    uint16_t y = kAxisRange / 2;
    int8_t wheel = 0;
};

// Reports come by interrupt and are read once a pass; the queue keeps a click that falls between two passes.
class ReportQueue {
public:
    void Push(const Report& report) {
        const bool isMove = report.buttons == newest_.buttons && report.wheel == 0;
        // Of a run of plain moves only the last matters; when full, the newest state must still get through.
        if ((isMove && newestIsMove_ && count_ > 0) || count_ == kCapacity) --count_;
        reports_[(first_ + count_++) % kCapacity] = newest_ = report;
        newestIsMove_ = isMove;
    }
    bool Pop(Report& report) {
        if (count_ == 0) return false;
        report = reports_[first_];
        first_ = (first_ + 1) % kCapacity;
        --count_;
        return true;
    }

private:
    static constexpr size_t kCapacity = 32;
    Report reports_[kCapacity];
    Report newest_;
    bool newestIsMove_ = false;
    size_t first_ = 0;
    size_t count_ = 0;
};

struct Axis {
    uint32_t start = 0;
    uint32_t length = 1;

    uint32_t Scale(uint16_t value) const {
        return start + static_cast<uint32_t>(uint64_t{value} * length / kAxisRange);
    }
};

ReportQueue gQueue;
Report gCurrent;
Axis gHorizontal, gVertical;
EFI_USB_IO_PROTOCOL* gTablet;
uint8_t gEndpoint;

EFI_STATUS OnReport(void* data, size_t size, void*, uint32_t result) {
    if (result != EFI_USB_NOERROR || !data) return EFI_DEVICE_ERROR;
    ByteReader in(data, size);
    const auto axis = [&in] { return std::min<uint16_t>(in.U16(), kAxisRange - 1); };
    const Report report{in.U8(), axis(), axis(), in.Read<int8_t>()};
    if (in.Overran()) return EFI_DEVICE_ERROR;
    const ScopedTpl lock(TPL_NOTIFY);
    gQueue.Push(report);
    return EFI_SUCCESS;
}

// A tablet is the one kind of HID device that has no boot protocol.
bool ListenTo(EFI_USB_IO_PROTOCOL* usb) {
    EFI_USB_INTERFACE_DESCRIPTOR interface {};
    if (EFI_ERROR(usb->UsbGetInterfaceDescriptor(usb, &interface))) return false;
    if (interface.InterfaceClass != USB_CLASS_HID || interface.InterfaceSubClass != 0) return false;
    for (uint8_t index = 0; index < interface.NumEndpoints; ++index) {
        EFI_USB_ENDPOINT_DESCRIPTOR endpoint{};
        if (EFI_ERROR(usb->UsbGetEndpointDescriptor(usb, index, &endpoint))) continue;
        if ((endpoint.Attributes & USB_ENDPOINT_TYPE_MASK) != USB_ENDPOINT_INTERRUPT) continue;
        if ((endpoint.EndpointAddress & USB_ENDPOINT_DIR_IN) == 0) continue;
        gEndpoint = endpoint.EndpointAddress;
        return !EFI_ERROR(usb->UsbAsyncInterruptTransfer(usb, gEndpoint, true, kPollingMilliseconds,
                                                         endpoint.MaxPacketSize, OnReport, nullptr));
    }
    return false;
}

EFI_STATUS Start(PointerDeviceProtocol*) {
    if (gTablet) return EFI_SUCCESS;
    for (const EFI_HANDLE handle : HandlesWith(EFI_USB_IO_PROTOCOL::kGuid)) {
        auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(handle);
        if (!usb || !ListenTo(usb)) continue;
        gTablet = usb;
        return EFI_SUCCESS;
    }
    return EFI_NOT_FOUND;
}

// Leaves the tablet to whatever is booted.
EFI_STATUS Stop(PointerDeviceProtocol*) {
    if (gTablet) gTablet->UsbAsyncInterruptTransfer(gTablet, gEndpoint, false, 0, 0, nullptr, nullptr);
    gTablet = nullptr;
    gQueue = {};
    gCurrent.buttons = 0;
    gCurrent.wheel = 0;
    return EFI_SUCCESS;
}

EFI_STATUS Poll(PointerDeviceProtocol*) {
    // Two equal readings count as one, so a reading without the wheel separates its steps.
    if (std::exchange(gCurrent.wheel, 0) != 0) return EFI_SUCCESS;
    const ScopedTpl lock(TPL_NOTIFY);
    return gQueue.Pop(gCurrent) ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS SetRange(PointerDeviceProtocol* self, uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    gHorizontal = {left, width};
    gVertical = {top, height};
    return Start(self);
}

EFI_STATUS GetPosition(PointerDeviceProtocol*, uint32_t* x, uint32_t* y, uint32_t* z) {
    *x = gHorizontal.Scale(gCurrent.x);
    *y = gVertical.Scale(gCurrent.y);
    if (z) *z = 0;
    return EFI_SUCCESS;
}

POINTER_BUTTON_CODE ButtonCode(const Report& report) {
    if (report.buttons & kLeftButton) return POINTER_BUTTON_LEFT;
    if (report.buttons & kRightButton) return POINTER_BUTTON_RIGHT;
    if (report.buttons & kThirdButton) return POINTER_BUTTON_THIRD;
    if (report.wheel != 0) return report.wheel > 0 ? POINTER_WHEEL_UP : POINTER_WHEEL_DOWN;
    return POINTER_BUTTON_NONE;
}

EFI_STATUS GetButtons(PointerDeviceProtocol*, uint32_t* code) {
    *code = ButtonCode(gCurrent);
    return EFI_SUCCESS;
}

// A tablet reports places, not movements: it has no speed, no mode and nothing to do between passes.
PointerDeviceProtocol gPointer = {
    .Poll = Poll,
    .SetRange = SetRange,
    .Resume = Start,
    .Suspend = Stop,
    .GetPosition = GetPosition,
    .SetSpeed = [](auto*, uint32_t) { return EFI_SUCCESS; },
    .GetButtons = GetButtons,
    .Stop = Stop,
    .SetMode = [](auto*, uint32_t) { return EFI_SUCCESS; },
    .IsBusy = [](auto*) { return gCurrent.buttons != 0; },
    .EndPass = [](auto*) { return EFI_SUCCESS; },
};

}  // namespace

void InstallPointer() { InstallProtocol(&gPointer); }
