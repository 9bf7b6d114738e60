// Another vendor's driver: it publishes a form set, serves one varstore and notes what the browser asks of it.
#pragma once

#include <functional>
#include <optional>

#include "platform/uefi/protocols/hii_config.h"
#include "tests/sim/component.h"
#include "tests/support/ifr_builder.h"

class FormDriver {
public:
    struct Call {
        EFI_BROWSER_ACTION action;
        uint16_t questionId;
        uint8_t type;
        EFI_IFR_TYPE_VALUE* value;  // Valid during the call.
        uint64_t number;            // Its first eight bytes as they came.
        EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;
    };

    // `number` tells drivers apart: it goes into the GUID of the form set, the varstore and the device path.
    explicit FormDriver(uint8_t number = 1);
    FormDriver(const FormDriver&) = delete;

    // A new English string, for the next Publish or Update.
    uint16_t Text(const std::u16string& text);

    // A form set with that title, the varstore "Store" in the size of `store`, and the forms.
    ifr::Opcodes FormSet(const std::u16string& title, const ifr::Opcodes& forms);
    // A form set with every kind of question, condition and store, as another vendor's driver might publish it.
    ifr::Opcodes FormSetOfEveryKind(const std::u16string& title);
    // The machine must be on.
    void Publish(const ifr::Opcodes& formSet);
    void Update(const ifr::Opcodes& formSet);
    void Remove();
    // Leaves the store to configuration routing, which finds it among the variables.
    void WithdrawConfigAccess();

    // What BrowserCallback gives for the running callback's varstore; the status's name when it fails.
    std::string BrowserData() const;
    EFI_STATUS SetBrowserData(std::u16string results) const;

    EFI_GUID guid;
    EFI_HII_HANDLE hiiHandle = nullptr;
    sim::Bytes store = sim::Bytes(16);
    // When set, ExtractConfig answers with the request and this instead of the store's bytes.
    std::optional<std::u16string> reply;
    // When set, the driver knows its store only under this name, whatever its forms call it, as some drivers do.
    std::optional<std::u16string> storeName;
    // The requests that ExtractConfig was given; empty for one that asked for everything.
    std::vector<std::string> requests;
    EFI_STATUS extractStatus = EFI_SUCCESS;
    EFI_STATUS routeStatus = EFI_SUCCESS;
    std::function<EFI_STATUS(Call&)> onCallback;  // Without one, every callback succeeds.
    std::vector<Call> calls;

private:
    sim::Bytes PackageList(const ifr::Opcodes& formSet) const;
    bool KnowsHeader(const char16_t* request) const;
    std::u16string WholeStoreRequest() const;
    EFI_STATUS ExtractConfig(const char16_t* request, const char16_t** progress, char16_t** results);
    EFI_STATUS RouteConfig(const char16_t* configuration, const char16_t** progress);
    EFI_STATUS Callback(EFI_BROWSER_ACTION action, uint16_t questionId, uint8_t type, EFI_IFR_TYPE_VALUE* value,
                        EFI_BROWSER_ACTION_REQUEST* request);

    std::vector<std::u16string> strings_{u"English"};
    EFI_HANDLE handle_ = nullptr;
    sim::Instance<EFI_HII_CONFIG_ACCESS_PROTOCOL, FormDriver> access_{this};
};
