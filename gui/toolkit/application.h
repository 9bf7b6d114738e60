// What the toolkit needs of the application above it: the screen's geometry, the pointer and page requests.
// The toolkit defines the variables and the application fills them when it starts.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/uefi/private/hosted_window.h"
#include "platform/uefi/private/pointer_device.h"

extern uint32_t gScreenWidth;
extern uint32_t gScreenHeight;
// Pages are designed for 1024 x 768; these factors take them to the real screen.
extern float gGuiScaleX;
extern float gGuiScaleY;

inline int32_t ScaleX(int32_t value) { return static_cast<int32_t>(static_cast<float>(value) * gGuiScaleX); }
inline int32_t ScaleY(int32_t value) { return static_cast<int32_t>(static_cast<float>(value) * gGuiScaleY); }

struct POINTER_STATE {
    uint32_t x = 0;
    uint32_t y = 0;
    bool left = false;
    bool right = false;
    bool third = false;
    bool wheelUp = false;
    bool wheelDown = false;
};

// The event manager's source of pointer readings.
class CPointerSource {
public:
    // EFI_SUCCESS with a new reading, an error when there is none.
    virtual EFI_STATUS ReadPointerState(POINTER_STATE& state) = 0;

    PointerDeviceProtocol* protocol = nullptr;

protected:
    ~CPointerSource() = default;
};

// Defined by the application: shows the page that an event handler asked for, if any. Called in every pass of the
// main loop, never by a modal loop.
void ServePageRequest();

// Defined by the application, for the edit box with the given action code.
// Tells the user that the number was refused, then shows the box's page again.
void ReportInvalidInputRange(uint64_t actionCode);
// Whether this password box hands over its text on Enter, as well as key by key.
bool ReportsPasswordOnEnter(uint64_t actionCode);

// Defined by the application, for the edit box's input pad. Without a client for the hosted window they do nothing.
void HostedWindowOpenForEdit(std::optional<HOSTED_INPUT_MODE> mode);
void HostedWindowHide();
bool IsHostedWindowPressed();
// Whether the pad is out because an edit box asked for it, rather than a page.
bool IsHostedWindowShownForEdit();
