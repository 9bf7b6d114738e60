#include "gui/setup/session/pointer_device.h"

#include <algorithm>
#include <utility>

#include "gui/setup/tools/hosted_window.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/view.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/pointer_device.h"

namespace {

class CPointerDevice final : public CPointerSource {
public:
    EFI_STATUS ReadPointerState(POINTER_STATE& state) override {
        if (!protocol) return EFI_NOT_FOUND;
        const Reading reading = Read();
        if (std::exchange(last_, reading) == reading) return EFI_NOT_READY;
        state = {.x = reading.x,
                 .y = reading.y,
                 .left = reading.button == POINTER_BUTTON_LEFT,
                 .right = reading.button == POINTER_BUTTON_RIGHT,
                 .third = reading.button == POINTER_BUTTON_THIRD,
                 .wheelUp = reading.button == POINTER_WHEEL_UP,
                 .wheelDown = reading.button == POINTER_WHEEL_DOWN};
        return EFI_SUCCESS;
    }

    // What the device reports now is not news.
    void Settle() { last_ = Read(); }

private:
    struct Reading {
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t button = POINTER_BUTTON_NONE;
        bool operator==(const Reading&) const = default;
    };

    Reading Read() const {
        Reading reading = last_;
        uint32_t z;
        protocol->Poll(protocol);
        protocol->GetPosition(protocol, &reading.x, &reading.y, &z);
        // A device that ignores its range must not take the pointer off the screen.
        reading.x = std::min(reading.x, std::max(gScreenWidth, 1u) - 1);
        reading.y = std::min(reading.y, std::max(gScreenHeight, 1u) - 1);
        // A press inside the hosted window is its client's, which reads the button itself.
        reading.button = POINTER_BUTTON_NONE;
        if (!HostedWindowHitTest(reading.x, reading.y)) protocol->GetButtons(protocol, &reading.button);
        return reading;
    }

    Reading last_;
};

constinit CPointerDevice gPointer;

}  // namespace

EFI_STATUS StartPointer() {
    PointerDeviceProtocol* device = gPointer.protocol = LocateProtocol<PointerDeviceProtocol>();
    if (!device) return EFI_NOT_FOUND;
    device->SetRange(device, 0, 0, gScreenWidth, gScreenHeight);
    device->SetSpeed(device, POINTER_SPEED_SETUP);
    device->SetMode(device, POINTER_MODE_ACTIVE);
    gPointer.Settle();
    CEventManager::Instance().pointerDevice = &gPointer;
    return EFI_SUCCESS;
}

void StopPointer() { gPointer.protocol->Stop(gPointer.protocol); }

void SuspendPointer() {
    gPointer.protocol->Suspend(gPointer.protocol);
    StopPointer();
}

void ResumePointer() {
    gPointer.protocol->SetSpeed(gPointer.protocol, POINTER_SPEED_SETUP);
    gPointer.protocol->Resume(gPointer.protocol);
}

void SetPointerShown(bool shown) {
    gPointer.protocol->SetMode(gPointer.protocol, shown ? POINTER_MODE_ACTIVE : POINTER_MODE_OFF);
    CScreen::Instance().cursor->GetView()->SetVisible(shown);
}

bool IsPointerBusy() { return gPointer.protocol->IsBusy(gPointer.protocol); }
