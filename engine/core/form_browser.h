// The driver's Form Browser 2 protocol: other drivers show their own forms with it, and reach the values being edited.
#pragma once

#include <optional>
#include <vector>

#include "platform/uefi/protocols/form_browser.h"

extern EFI_FORM_BROWSER2_PROTOCOL gFormBrowser;

// Removes the Form Browser 2 that is installed, whoever's it is.
void UninstallOtherFormBrowser();

struct SendFormRequest {
    std::vector<EFI_HII_HANDLE> handles;  // Setup shows only these.
    std::optional<EFI_GUID> formSetGuid;  // The one to start with.
};

// Null unless setup runs for a SendForm call.
const SendFormRequest* CurrentSendForm();
