// Keeps the secure-boot and TPM pages in step with state that lives outside the setup variables.
#pragma once

// Handler of HOOK_AFTER_LOAD_DEFAULTS and HOOK_AFTER_LOAD_PREVIOUS.
void MirrorSecureBootState();
// Handler of HOOK_AFTER_LOAD_DEFAULTS.
void ApplyTpmPcrSetting();
