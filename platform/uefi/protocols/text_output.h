// The text console and its colour attributes.
#pragma once

#include "platform/uefi/types.h"

inline constexpr uint8_t EFI_BLACK = 0x00;
inline constexpr uint8_t EFI_BLUE = 0x01;
inline constexpr uint8_t EFI_GREEN = 0x02;
inline constexpr uint8_t EFI_CYAN = 0x03;
inline constexpr uint8_t EFI_RED = 0x04;
inline constexpr uint8_t EFI_MAGENTA = 0x05;
inline constexpr uint8_t EFI_BROWN = 0x06;
inline constexpr uint8_t EFI_LIGHTGRAY = 0x07;
inline constexpr uint8_t EFI_DARKGRAY = 0x08;
inline constexpr uint8_t EFI_LIGHTBLUE = 0x09;
inline constexpr uint8_t EFI_LIGHTGREEN = 0x0A;
inline constexpr uint8_t EFI_LIGHTCYAN = 0x0B;
inline constexpr uint8_t EFI_LIGHTRED = 0x0C;
inline constexpr uint8_t EFI_LIGHTMAGENTA = 0x0D;
inline constexpr uint8_t EFI_YELLOW = 0x0E;
inline constexpr uint8_t EFI_WHITE = 0x0F;
inline constexpr uint8_t EFI_BRIGHT = 0x08;

inline constexpr uint8_t EFI_BACKGROUND_BLACK = 0x00;
inline constexpr uint8_t EFI_BACKGROUND_BLUE = 0x10;
inline constexpr uint8_t EFI_BACKGROUND_GREEN = 0x20;
inline constexpr uint8_t EFI_BACKGROUND_CYAN = 0x30;
inline constexpr uint8_t EFI_BACKGROUND_RED = 0x40;
inline constexpr uint8_t EFI_BACKGROUND_MAGENTA = 0x50;
inline constexpr uint8_t EFI_BACKGROUND_BROWN = 0x60;
inline constexpr uint8_t EFI_BACKGROUND_LIGHTGRAY = 0x70;

struct EFI_SIMPLE_TEXT_OUTPUT_MODE {
    int32_t MaxMode;
    int32_t Mode;
    int32_t Attribute;
    int32_t CursorColumn;
    int32_t CursorRow;
    bool CursorVisible;
};

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
    static constexpr EFI_GUID kGuid = "387477C2-69C7-11D2-8E39-00A0C969723B"_guid;

    EFI_STATUS (*Reset)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, bool extendedVerification);
    EFI_STATUS (*OutputString)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, const char16_t* text);
    EFI_STATUS (*TestString)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, const char16_t* text);
    EFI_STATUS (*QueryMode)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, size_t mode, size_t* columns, size_t* rows);
    EFI_STATUS (*SetMode)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, size_t mode);
    EFI_STATUS (*SetAttribute)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, size_t attribute);
    EFI_STATUS (*ClearScreen)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self);
    EFI_STATUS (*SetCursorPosition)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, size_t column, size_t row);
    EFI_STATUS (*EnableCursor)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, bool visible);
    EFI_SIMPLE_TEXT_OUTPUT_MODE* Mode;
};
