// What the setup driver offers to board drivers once the setup pages are up.
#pragma once

#include "platform/uefi/uefi.h"

// The texts of a message box. An all-ones handle stands for the setup driver's own strings.
struct MSGBOX_TEXTS {
    uint16_t unused;
    EFI_STRING_ID title;
    EFI_HII_HANDLE hiiHandle;
    EFI_STRING_ID message;
};

struct SETUP_TABLES {
    void* variableCache;  // The working cache: a {data, size} pair for each variable index.
    void* variableList;
};

enum : size_t {
    OC_PROFILE_LOAD = 0,  // The page hands over the bytes of a file.
    OC_PROFILE_SAVE = 1,  // The callback hands back the bytes to write, which remain its own.
};

enum : int64_t {
    OC_PROFILE_OK = 0,
    OC_PROFILE_DAMAGED = -1,
    OC_PROFILE_WRONG_PLATFORM = -2,
    OC_PROFILE_WRONG_CPU_FAMILY = -3,
};

using OC_PROFILE_CALLBACK = int64_t (*)(size_t mode, size_t* size, void** data);

// Bits of GetEditCallbackFlags.
enum : uint64_t {
    EDIT_CALLBACK_PLUS = 1,
    EDIT_CALLBACK_MINUS = 2,
};

struct SetupServicesProtocol {
    static constexpr EFI_GUID kGuid = "451175CF-377B-4BBC-B0C3-F592C4920871"_guid;

    EFI_STATUS (*GetSetupTables)(SETUP_TABLES* tables);
    EFI_STATUS (*WriteSetupVariable)(uint32_t index, const void* data, size_t size);
    // The stored value in a pool buffer that the caller frees, or null.
    void* (*ReadSetupVariable)(uint32_t index, size_t* size);
    // The chosen button, or 255.
    uint8_t (*ShowMessageBoxByIds)(const MSGBOX_TEXTS* texts, uint8_t type);
    // Points into the working cache: what is written there is stored by the next save.
    EFI_STATUS (*FindSetupVariable)(const char16_t* name, const EFI_GUID* guid, void** data, size_t* size);
    uint64_t (*GetEditCallbackFlags)();
    uint64_t (*Reserved)();
    void* (*ShowInputPopup)(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt, char16_t* text,
                            size_t length);
    EFI_STATUS (*LaunchOcProfilePage)(OC_PROFILE_CALLBACK callback);
    void (*LoadStandardDefaults)();
};
static_assert(sizeof(SetupServicesProtocol) == 10 * sizeof(void*));

inline constexpr EFI_GUID SetupServicesReadyEventGuid = "56A12F31-1AE8-47E8-AB28-4AAF6BDAA834"_guid;
