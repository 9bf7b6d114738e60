#include "engine/core/form_browser.h"

#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/post/post_screen.h"
#include "engine/core/callbacks.h"
#include "engine/core/forms/form_sets.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/package_changes.h"
#include "engine/core/setup_tables.h"
#include "engine/core/values/config_strings.h"
#include "engine/core/values/legacy_order.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/title_strings.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/services.h"

namespace {

const SendFormRequest* gSendForm = nullptr;

EFI_STATUS RefuseNestedSendForm() {
    if (auto* services = LocateProtocol<BootUiServicesProtocol>()) {
        uint8_t selection = 0;
        services->ShowMessageBox(u"SendForm Unsupported",
                                 u"SendForm Not suppored Nestedly or from Valid Setup Context!", MSGBOX_TYPE_OK,
                                 &selection);
    }
    return EFI_UNSUPPORTED;
}

EFI_STATUS RunSetupFor(const SendFormRequest& request) {
    if (gVariableCache.empty()) {
        FreeNvramSnapshot();
        LoadVariableCache();
    }
    // Waiting for keys needs the lowest level, whatever the caller runs at.
    const EFI_TPL callerTpl = gBS->RaiseTPL(TPL_HIGH_LEVEL);
    gBS->RestoreTPL(TPL_APPLICATION);
    UpdateSetupTitleStrings();
    if (gST->ConIn != nullptr) gST->ConIn->Reset(gST->ConIn, false);
    StopPostKeyTimer();

    const bool enterSetup = gEnterSetup;
    gSendForm = &request;
    const EFI_STATUS status = SendFormGui();
    gSendForm = nullptr;
    gEnterSetup = enterSetup;
    gBS->RaiseTPL(callerTpl);
    return status;
}

EFI_STATUS ShowFormSets(std::span<const EFI_HII_HANDLE> handles, const EFI_GUID* formSetGuid) {
    InitPostScreen();
    SendFormRequest request;
    if (formSetGuid != nullptr) request.formSetGuid = *formSetGuid;
    for (const EFI_HII_HANDLE handle : handles) {
        if (!GetFormSetPackage(handle).Empty() && !TryAppend(request.handles, handle)) return EFI_OUT_OF_RESOURCES;
    }
    return request.handles.empty() ? EFI_NOT_FOUND : RunSetupFor(request);
}

EFI_STATUS SendForm(const EFI_FORM_BROWSER2_PROTOCOL*, const EFI_HII_HANDLE* handles, size_t handleCount,
                    const EFI_GUID* formSetGuid, EFI_FORM_ID, const EFI_SCREEN_DESCRIPTOR*,
                    EFI_BROWSER_ACTION_REQUEST*) {
    if (gApplication != nullptr || gSetupRunning) return RefuseNestedSendForm();
    const EFI_STATUS status = handles == nullptr || handleCount == 0
                                  ? EFI_INVALID_PARAMETER
                                  : ShowFormSets({handles, handleCount}, formSetGuid);
    DropQueuedPackageChanges();
    FreeNvramSnapshot();
    return status;
}

// Several drivers may use one name; the one whose callback runs means its own.
std::optional<uint32_t> FindBufferVariable(const EFI_GUID& guid, std::u16string_view name) {
    std::optional<uint32_t> found;
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        const VARIABLE_INFO& variable = *VariableAt(index);
        if ((variable.flags & (VARIABLE_FLAG_EFI_VARIABLE | VARIABLE_FLAG_NAME_VALUE)) != 0) continue;
        if (variable.guid != guid || variable.name != name) continue;
        if (variable.hiiHandle == CurrentCallbackContext().hiiHandle) return index;
        found = index;
    }
    return found;
}

bool IsBufferVariableOf(const VARIABLE_INFO& variable, EFI_HII_HANDLE handle) {
    return variable.hiiHandle == handle &&
           (variable.flags & (VARIABLE_FLAG_EFI_VARIABLE | VARIABLE_FLAG_NAME_VALUE)) == 0;
}

// A driver that names no varstore means its own: that of the question whose callback runs, or, for a question
// without one (such as a save action), the first buffer varstore of its form set.
std::optional<uint32_t> FindCallbackVariable() {
    const CallbackContext context = CurrentCallbackContext();
    const VARIABLE_INFO* current = VariableAt(context.variableIndex);
    if (context.hiiHandle == nullptr || current == nullptr || current->hiiHandle == context.hiiHandle)
        return context.variableIndex;
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        if (IsBufferVariableOf(*VariableAt(index), context.hiiHandle)) return index;
    }
    return std::nullopt;
}

// The configuration of a whole block as the routing gave it; its header ends before `bodyOffset`. While a
// BrowserDataReuse lives, the request and the bytes are kept with it, so that the same reading is answered again.
struct BlockConfiguration {
    std::u16string request;
    std::vector<uint8_t> block;
    PoolPtr<char16_t> configuration;
    size_t bodyOffset = 0;
    // What the header is made of while the drivers' lookups are kept: the varstore's GUID and name and its driver,
    // whose device path stays the same as long as the lookups of its package list are kept.
    EFI_HII_HANDLE handle = nullptr;
    uint32_t lookupGeneration = kNoLookupGeneration;
    EFI_GUID guid{};
    std::u16string name;

    // Drivers read the same block twice in each callback; with the lookups kept the request need not be built again.
    bool IsKeptFor(const VARIABLE_INFO& variable, std::span<const uint8_t> bytes) const {
        return configuration && lookupGeneration != kNoLookupGeneration && handle == variable.hiiHandle &&
               lookupGeneration == DriverLookupGeneration(variable.hiiHandle) && guid == variable.guid &&
               name == ConfigName(variable) && std::ranges::equal(block, bytes);
    }

    std::u16string_view Body() const {
        const std::u16string_view whole(configuration.get());
        return whole.substr(std::min(bodyOffset, whole.size()));
    }
};
BlockConfiguration gLastBlockConfiguration;
unsigned gBrowserDataReuses = 0;

// The configuration of the whole block, without its header, in gLastBlockConfiguration. The text is only a spelling
// of the request and the bytes, so a conversion kept with both cannot go stale. A configuration as long as a large
// block is not copied.
EFI_STATUS VariableBlockToConfig(const VARIABLE_INFO& variable, std::vector<uint8_t> block, std::u16string_view& body) {
    if (variable.size != 0) block.resize(variable.size);
    BlockConfiguration& last = gLastBlockConfiguration;
    if (gBrowserDataReuses != 0 && last.IsKeptFor(variable, block)) {
        body = last.Body();
        return EFI_SUCCESS;
    }
    std::u16string request;
    if (const EFI_STATUS status = GetConfigHeader(variable, request); EFI_ERROR(status)) return status;
    const size_t bodyOffset = request.size() + 1;
    AppendOffsetWidth(request, 0, block.size());
    if (gBrowserDataReuses != 0 && last.configuration && request == last.request && block == last.block) {
        body = last.Body();
        return EFI_SUCCESS;
    }

    last = {};
    char16_t* response = nullptr;
    const char16_t* progress = nullptr;
    const EFI_STATUS status = gHiiConfigRouting->BlockToConfig(gHiiConfigRouting, request.c_str(), block.data(),
                                                               block.size(), &response, &progress);
    if (EFI_ERROR(status)) return status;
    last.configuration.reset(response);
    last.bodyOffset = bodyOffset;
    if (gBrowserDataReuses != 0) {
        last.request = std::move(request);
        last.block = std::move(block);
        last.handle = variable.hiiHandle;
        last.lookupGeneration = DriverLookupGeneration(variable.hiiHandle);
        last.guid = variable.guid;
        last.name = ConfigName(variable);
    }
    body = last.Body();
    return EFI_SUCCESS;
}

EFI_STATUS RetrieveBrowserData(uint32_t variableIndex, size_t& size, char16_t* results) {
    std::u16string_view text;
    const EFI_STATUS status = VariableBlockToConfig(*VariableAt(variableIndex), GetCachedVariable(variableIndex), text);
    if (EFI_ERROR(status)) return status;
    const size_t offered = std::exchange(size, (text.size() + 1) * sizeof(char16_t));
    if (offered >= size) std::copy_n(text.data(), text.size() + 1, results);
    if (gBrowserDataReuses == 0) gLastBlockConfiguration = {};
    return offered < size ? EFI_BUFFER_TOO_SMALL : EFI_SUCCESS;
}

EFI_STATUS SetBrowserData(uint32_t variableIndex, const char16_t* results) {
    if (results == nullptr) return EFI_INVALID_PARAMETER;
    std::vector<uint8_t> block = GetCachedVariable(variableIndex);
    const size_t cachedSize = block.size();
    if (const EFI_STATUS status = ConfigToVariableBlock(results, block); EFI_ERROR(status)) return status;

    if (variableIndex == kLegacyOrderVariable) {
        gCurrentLegacyGroup = FindBootOption(CurrentLegacyGroupNumber());
        if (gCurrentLegacyGroup == nullptr) return EFI_SUCCESS;
    }
    // As a question's write: the language and the orders are converted, and a new language is stored at once.
    block.resize(std::max(cachedSize, size_t{VariableAt(variableIndex)->size}));
    return WriteQuestionValue(variableIndex, 0, block.size(), block.data());
}

EFI_STATUS BrowserCallback(const EFI_FORM_BROWSER2_PROTOCOL*, size_t* resultsSize, char16_t* results, bool retrieve,
                           const EFI_GUID* guid, const char16_t* name) {
    if (!gCallbackActive && !gInDriverCallback) return EFI_UNSUPPORTED;
    if (resultsSize == nullptr || (*resultsSize != 0 && results == nullptr)) return EFI_INVALID_PARAMETER;

    std::optional<uint32_t> index;
    if (guid == nullptr) {
        index = FindCallbackVariable();
    } else if (name != nullptr) {
        index = FindBufferVariable(*guid, name);
    }
    if (!index) return EFI_NOT_FOUND;
    const VARIABLE_INFO* variable = VariableAt(*index);
    if (variable == nullptr) return EFI_SUCCESS;
    if ((variable->flags & VARIABLE_FLAG_EFI_VARIABLE) != 0) return EFI_INVALID_PARAMETER;
    if (*index >= gVariableCache.size() || gVariableCache[*index].Empty()) return EFI_SUCCESS;
    if (variable->IsNameValue()) return EFI_UNSUPPORTED;

    return retrieve ? RetrieveBrowserData(*index, *resultsSize, results) : SetBrowserData(*index, results);
}

}  // namespace

EFI_FORM_BROWSER2_PROTOCOL gFormBrowser{SendForm, BrowserCallback};

BrowserDataReuse::BrowserDataReuse() { ++gBrowserDataReuses; }

BrowserDataReuse::~BrowserDataReuse() {
    if (--gBrowserDataReuses == 0) gLastBlockConfiguration = {};
}

void UninstallOtherFormBrowser() {
    const std::vector<EFI_HANDLE> handles = HandlesWith(EFI_FORM_BROWSER2_PROTOCOL::kGuid);
    if (handles.empty()) return;
    if (auto* browser = HandleProtocol<EFI_FORM_BROWSER2_PROTOCOL>(handles.front())) {
        gBS->UninstallProtocolInterface(handles.front(), &EFI_FORM_BROWSER2_PROTOCOL::kGuid, browser);
    }
}

const SendFormRequest* CurrentSendForm() { return gSendForm; }
