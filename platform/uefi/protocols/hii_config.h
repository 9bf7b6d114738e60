// Configuration strings: the router, and the access protocol of a driver that owns forms.
#pragma once

#include "platform/uefi/hii.h"

struct EFI_HII_CONFIG_ROUTING_PROTOCOL {
    static constexpr EFI_GUID kGuid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;
    using Self = const EFI_HII_CONFIG_ROUTING_PROTOCOL;

    EFI_STATUS (*ExtractConfig)(Self* self, const char16_t* request, const char16_t** progress, char16_t** results);
    EFI_STATUS (*ExportConfig)(Self* self, char16_t** results);
    EFI_STATUS (*RouteConfig)(Self* self, const char16_t* configuration, const char16_t** progress);
    EFI_STATUS(*BlockToConfig)
    (Self* self, const char16_t* request, const uint8_t* block, size_t blockSize, char16_t** configuration,
     const char16_t** progress);
    EFI_STATUS(*ConfigToBlock)
    (Self* self, const char16_t* configuration, uint8_t* block, size_t* blockSize, const char16_t** progress);
    void* GetAltConfig;
};

using EFI_BROWSER_ACTION = size_t;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_CHANGING = 0;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_CHANGED = 1;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_RETRIEVE = 2;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_FORM_OPEN = 3;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_FORM_CLOSE = 4;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_SUBMITTED = 5;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_STANDARD = 0x1000;
inline constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING = 0x1001;

using EFI_BROWSER_ACTION_REQUEST = size_t;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_NONE = 0;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_RESET = 1;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_SUBMIT = 2;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_EXIT = 3;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT = 4;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT = 5;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_APPLY = 6;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD = 7;
inline constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_RECONNECT = 8;

struct EFI_HII_CONFIG_ACCESS_PROTOCOL {
    static constexpr EFI_GUID kGuid = "330D4706-F2A0-4E4F-A369-B66FA8D54385"_guid;
    using Self = const EFI_HII_CONFIG_ACCESS_PROTOCOL;

    EFI_STATUS (*ExtractConfig)(Self* self, const char16_t* request, const char16_t** progress, char16_t** results);
    EFI_STATUS (*RouteConfig)(Self* self, const char16_t* configuration, const char16_t** progress);
    EFI_STATUS(*Callback)
    (Self* self, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type, EFI_IFR_TYPE_VALUE* value,
     EFI_BROWSER_ACTION_REQUEST* request);
};
