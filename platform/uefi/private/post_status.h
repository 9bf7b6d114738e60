// How the platform reports a POST error that the user must see before the machine boots.
#pragma once

#include "platform/uefi/uefi.h"

// Query's way of saying that the user wants to go to setup.
constexpr EFI_STATUS POST_STATUS_ENTER_SETUP = 0x88000001;

struct PostStatusProtocol {
    static constexpr EFI_GUID kGuid = "3EBBF3E6-455B-4526-8645-AE5DF327FBCD"_guid;

    uint8_t revision;
    uint8_t error;
    uint8_t fatalError;
    // Shows the error; an answer of 1 asks for setup.
    EFI_STATUS (*Query)(uint8_t* answer);
    void* reserved[2];
    void (*Acknowledge)();
};
static_assert(offsetof(PostStatusProtocol, Acknowledge) == 4 * sizeof(void*));

struct PostStatusCheckProtocol {
    static constexpr EFI_GUID kGuid = "E9B69347-0A01-43BE-99C1-85C0E146D4E0"_guid;

    EFI_STATUS (*Check)(PostStatusProtocol* status);
};
