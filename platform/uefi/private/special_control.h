// Special controls: rows of a form that the setup driver fills in or acts on itself.
//
// A control is special when its condition compares a question of a variable whose GUID has a SPECIAL_CONTROL record
// in the setup data image. The compared value is the control's argument: an entry number or an action code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/uefi/uefi.h"

// The value of a control that is not special.
inline constexpr uint16_t kNotSpecial = 0xFFFE;
// The value of a template, which is repeated as often as the first 16 bits of the compared variable say.
inline constexpr uint16_t kSpecialTemplate = 0xFFFF;

// SPECIAL_CONTROL::flags
inline constexpr uint16_t kSpecialTyped = 0x01;       // `type` says what the control does.
inline constexpr uint16_t kSpecialLaunchFile = 0x02;  // It starts the firmware-volume file `file`.
inline constexpr uint16_t kSpecialLaunchPath = 0x04;  // It starts the first of `Paths()` that works.
inline constexpr uint16_t kSpecialNotify = 0x08;      // The form's driver is told before the template is expanded.

enum class SpecialType : uint16_t {
    None = 0,
    BootOption = 1,
    ExitAction = 2,
    AddInForm = 3,
    Language = 5,
    LegacyGroup = 7,
    HddSecurity = 8,
    DriverFormSet = 14,
    DriverHealth = 16,
    DriverHealthController = 17,
    DriverOrder = 18,
};

// The value of a SpecialType::ExitAction control.
enum class ExitAction : uint16_t {
    SaveAndExit = 1,
    ExitWithoutSaving = 2,
    SaveValues = 3,
    LoadPreviousValues = 4,
    LoadOptimizedDefaults = 5,
    SaveUserDefaults = 6,
    RestoreUserDefaults = 7,
    SaveAndReset = 9,
    ResetWithoutSaving = 10,
    AddBootOption = 12,
    DeleteBootOption = 13,
    OpenFlashUtility = 0x27,
};

// A record of the image. Its NUL-terminated path list follows it there, so pass records by pointer or reference.
struct SPECIAL_CONTROL {
    EFI_GUID variableGuid;
    uint16_t flags;
    SpecialType type;
    EFI_GUID file;

    bool Is(SpecialType wanted) const { return (flags & kSpecialTyped) != 0 && type == wanted; }

    // File paths separated by '|'.
    std::u16string_view Paths() const {
        if ((flags & kSpecialLaunchPath) == 0) return {};
        return reinterpret_cast<const char16_t*>(this + 1);
    }
};

static_assert(sizeof(SPECIAL_CONTROL) == 36);
static_assert(offsetof(SPECIAL_CONTROL, flags) == 16);
static_assert(offsetof(SPECIAL_CONTROL, file) == 20);
