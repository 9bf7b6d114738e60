// Optional providers for the POST screen. The machine has one only while such an object exists.
#pragma once

#include "platform/uefi/private/post_status.h"
#include "platform/uefi/private/setup_ui_override.h"
#include "platform/uefi/protocols/oem_badging.h"
#include "tests/sim/machine.h"

namespace sim {

// A 24-bit BMP file of one colour, 0xRRGGBB.
Bytes PlainBmp(uint32_t width, uint32_t height, uint32_t color);

// A monitor that tells its preferred size through EDID Active.
class Monitor {
public:
    explicit Monitor(Machine& machine);

    void Prefer(uint32_t width, uint32_t height);

    Bytes edid = Bytes(128);

private:
    EFI_EDID_ACTIVE_PROTOCOL protocol_{};
};

class Badging : public Component<Badging> {
public:
    explicit Badging(Machine& machine);

    struct Badge {
        Bytes file;
        EFI_BADGING_DISPLAY_ATTRIBUTE attribute;
        intptr_t x = 0, y = 0;
    };
    std::vector<Badge> badges;

private:
    EFI_STATUS GetImage(uint32_t* instance, uint32_t* format, uint8_t** picture, size_t* size,
                        EFI_BADGING_DISPLAY_ATTRIBUTE* attribute, intptr_t* x, intptr_t* y);

    EFI_OEM_BADGING_PROTOCOL protocol_{};
};

// Takes over every popup and prompt, and answers at once.
class UiOverride : public Component<UiOverride> {
public:
    explicit UiOverride(Machine& machine);

    uint8_t selection = 0;
    uint32_t accessLevel = 0;
    // The members that were called, and the pointers that the engine handed over, by data id.
    std::vector<std::string> calls;
    std::map<uint32_t, std::pair<void*, void*>> data;

private:
    SetupUiOverrideProtocol protocol_{};
};

// A POST error that the user has to answer.
class PostError : public Component<PostError> {
public:
    explicit PostError(Machine& machine);

    bool wantsSetup = false;
    int acknowledged = 0, shown = 0;

private:
    PostStatusProtocol status_{};
    PostStatusCheckProtocol check_{kSucceeds};
};

}  // namespace sim
