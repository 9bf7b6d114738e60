// A listener that a measuring driver may install to learn where the time of a long task goes. The setup driver marks
// the start and the end of each phase of its entry; without a listener the marks cost nothing but a test.
#pragma once

#include "platform/uefi/uefi.h"

struct PhaseTraceProtocol {
    static constexpr EFI_GUID kGuid = "5E0B93C4-7A21-4F6D-B8E2-3C9A41D07F56"_guid;

    // The name lives as long as the program; phases may nest.
    void (*Mark)(const char* phase, bool begins);
};
