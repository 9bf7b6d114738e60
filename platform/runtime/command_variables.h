// The variables that firmware reads as commands, as its own state or as a setting that decides what the machine does,
// and the attributes that firmware gives them.
//
// Firmware writes each of these with boot-service access only, so that the operating system can neither read nor
// write them. One with runtime access, or with any other attributes, was made by someone else: taken as it is, it
// would steer the next boot, and the firmware's own writes would fail against it for ever. Such a variable is
// deleted and counts as absent.
#pragma once

#include <span>

#include "platform/uefi/uefi.h"

struct CommandVariable {
    const char16_t* name;
    const EFI_GUID* vendor;
    uint32_t attributes;
    // The name only begins so, and what follows tells one record from another, such as a drive's.
    bool isPrefix = false;
};

std::span<const CommandVariable> CommandVariables();

// The table's row for that variable, or null when the variable is none of these.
const CommandVariable* FindCommandVariable(const char16_t* name, const EFI_GUID& vendor);

// False, after deleting it, for a command variable that a read found with attributes other than its own.
bool AcceptVariableAttributes(const char16_t* name, const EFI_GUID& vendor, uint32_t attributes);

// Deletes each command variable whose attributes are not its own, also those that the firmware only writes.
void DropPlantedCommandVariables();
