// The road from the end of POST to the operating system, and the state that the rest of the driver shares with it.
#pragma once

#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/boot_ui_services.h"

extern POST_STATE gPostState;
// A boot-flow value asked for during this boot and not yet acted on; BOOT_FLOW_NORMAL when there is none.
extern uint32_t gBootFlowRequest;
extern bool gEnterSetup;
// Setup is entered again after every exit, and nothing may be booted from it.
extern bool gStayInSetup;
extern bool gSetupRunning;
// False while setup owns the screen.
extern bool gPostTextEnabled;
// The number of RunBootFlow calls in progress.
extern size_t gBootFlowNesting;
// The page that setup opens with; 0 when the boot flow named none.
extern uint16_t gStartPage;

// Returns only from a nested call, or when the platform does the booting itself.
EFI_STATUS RunBootFlow();

// The value of the "BootFlow" variable; BOOT_FLOW_NORMAL when it is absent.
uint32_t ReadBootFlow();
EFI_STATUS WriteBootFlow(uint32_t value);
