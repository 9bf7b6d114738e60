// The driver's Form Browser 2 protocol: other drivers show their own forms with it, and reach the values being edited.
#pragma once

#include <optional>
#include <vector>

#include "platform/uefi/protocols/form_browser.h"

extern EFI_FORM_BROWSER2_PROTOCOL gFormBrowser;

// A driver that reads the values being edited asks twice, for the size and then for the text, and many drivers ask
// in each callback of their forms. While one of these lives, a read of the same bytes of the same varstore is answered
// with the text that configuration routing gave for them last, instead of asking routing again.
class BrowserDataReuse {
public:
    BrowserDataReuse();
    BrowserDataReuse(const BrowserDataReuse&) = delete;
    BrowserDataReuse& operator=(const BrowserDataReuse&) = delete;
    ~BrowserDataReuse();
};

// Removes the Form Browser 2 that is installed, whoever's it is.
void UninstallOtherFormBrowser();

struct SendFormRequest {
    std::vector<EFI_HII_HANDLE> handles;  // Setup shows only these.
    std::optional<EFI_GUID> formSetGuid;  // The one to start with.
};

// Null unless setup runs for a SendForm call.
const SendFormRequest* CurrentSendForm();
