// Keeps the secure-boot and TPM pages in step with state that lives outside the setup variables.
#pragma once

#include <span>

#include "platform/uefi/uefi.h"

// Handler of HOOK_AFTER_LOAD_DEFAULTS and HOOK_AFTER_LOAD_PREVIOUS.
void MirrorSecureBootState();
// Handler of HOOK_AFTER_LOAD_DEFAULTS.
void ApplyTpmPcrSetting();

// EFI_SUCCESS or EFI_SECURITY_VIOLATION.
EFI_STATUS CheckSignatureListChain(std::span<const uint8_t> data, size_t* signatureCount);
