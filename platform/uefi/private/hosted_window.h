// The protocol of a driver that offers a small window of its own, such as an input pad, for the setup to host.
#pragma once

#include <cstddef>

#include "platform/uefi/uefi.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;
struct PointerDeviceProtocol;

enum HOSTED_INPUT_MODE : uint32_t {
    HOSTED_INPUT_NONE = 0,
    HOSTED_INPUT_DIGITS = 1,
    HOSTED_INPUT_TEXT = 3,
};

struct HostedWindowProtocol {
    static constexpr EFI_GUID kGuid = "96FD60F3-0BC8-4A11-84F1-2EB1CB5BA5A3"_guid;

    EFI_STATUS (*Start)(HostedWindowProtocol* self);
    void* reserved1[2];
    EFI_STATUS (*Show)(HostedWindowProtocol* self);
    EFI_STATUS (*Hide)(HostedWindowProtocol* self);
    void* reserved5[2];
    EFI_STATUS (*SetInputMode)(HostedWindowProtocol* self, HOSTED_INPUT_MODE mode);
    EFI_STATUS (*GetSize)(HostedWindowProtocol* self, uint32_t* width, uint32_t* height);
    // Screen pixels, y before x. `reserved` is 0.
    EFI_STATUS (*SetPosition)(HostedWindowProtocol* self, uint32_t reserved, uint32_t y, uint32_t x);
    EFI_STATUS (*GetPosition)(HostedWindowProtocol* self, uint32_t reserved, uint32_t* y, uint32_t* x);
    // Null while the pointer is not over the window.
    EFI_STATUS (*SetPointerDevice)(HostedWindowProtocol* self, PointerDeviceProtocol* pointer);
    // Non-zero while the client shows its window; a byte of the client's, which may hold any value.
    uint8_t Visible;
    EFI_STATUS (*Stop)(HostedWindowProtocol* self);
    EFI_STATUS (*SetGraphicsOutput)(HostedWindowProtocol* self, EFI_GRAPHICS_OUTPUT_PROTOCOL* output, size_t count);
    void* reserved15;
    // Fills width x height pixels of four bytes.
    EFI_STATUS (*GetFrame)(HostedWindowProtocol* self, void* pixels);
};
static_assert(offsetof(HostedWindowProtocol, Start) == 0 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, Show) == 3 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, Hide) == 4 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, SetInputMode) == 7 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, GetSize) == 8 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, SetPosition) == 9 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, GetPosition) == 10 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, SetPointerDevice) == 11 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, Visible) == 12 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, Stop) == 13 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, SetGraphicsOutput) == 14 * sizeof(void*));
static_assert(offsetof(HostedWindowProtocol, GetFrame) == 16 * sizeof(void*));
static_assert(sizeof(HostedWindowProtocol) == 17 * sizeof(void*));
