// The board's pointer (mouse or tablet). Without it the graphical setup is not shown.
#pragma once

#include "platform/uefi/uefi.h"

// What GetButtons reports. Every other code means that no button is down.
enum POINTER_BUTTON_CODE : uint32_t {
    POINTER_BUTTON_NONE = 0,
    POINTER_BUTTON_RIGHT = 1,
    POINTER_BUTTON_THIRD = 4,
    POINTER_BUTTON_LEFT = 6,
    POINTER_WHEEL_UP = 7,
    POINTER_WHEEL_DOWN = 10,
};

constexpr uint32_t POINTER_SPEED_SETUP = 3;  // SetSpeed
constexpr uint32_t POINTER_MODE_OFF = 0;     // SetMode, while a progress box is open
constexpr uint32_t POINTER_MODE_ACTIVE = 2;  // SetMode, otherwise

struct PointerDeviceProtocol {
    static constexpr EFI_GUID kGuid = "C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid;

    uint8_t deviceData;
    // Takes a reading, which GetPosition and GetButtons then report.
    EFI_STATUS (*Poll)(PointerDeviceProtocol* self);
    EFI_STATUS (*SetRange)(PointerDeviceProtocol* self, uint32_t left, uint32_t top, uint32_t width, uint32_t height);
    // After a boot attempt that returned.
    EFI_STATUS (*Resume)(PointerDeviceProtocol* self);
    // Before a boot attempt.
    EFI_STATUS (*Suspend)(PointerDeviceProtocol* self);
    void* reserved5;
    EFI_STATUS (*GetPosition)(PointerDeviceProtocol* self, uint32_t* x, uint32_t* y, uint32_t* z);
    void* reserved7;
    EFI_STATUS (*SetSpeed)(PointerDeviceProtocol* self, uint32_t speed);
    // `code` receives a POINTER_BUTTON_CODE.
    EFI_STATUS (*GetButtons)(PointerDeviceProtocol* self, uint32_t* code);
    void* reserved10[2];
    // Before a boot attempt, and when the graphical setup ends.
    EFI_STATUS (*Stop)(PointerDeviceProtocol* self);
    void* reserved13[3];
    EFI_STATUS (*SetMode)(PointerDeviceProtocol* self, uint32_t mode);
    void* reserved17[2];
    // Asked before live values are refreshed.
    bool (*IsBusy)(PointerDeviceProtocol* self);
    void* reserved20;
    // Called once in every pass of the main loop.
    EFI_STATUS (*EndPass)(PointerDeviceProtocol* self);
};
static_assert(offsetof(PointerDeviceProtocol, GetPosition) == 6 * 8);
static_assert(offsetof(PointerDeviceProtocol, GetButtons) == 9 * 8);
static_assert(offsetof(PointerDeviceProtocol, Stop) == 12 * 8);
static_assert(offsetof(PointerDeviceProtocol, SetMode) == 16 * 8);
static_assert(offsetof(PointerDeviceProtocol, IsBusy) == 19 * 8);
static_assert(sizeof(PointerDeviceProtocol) == 22 * 8);
