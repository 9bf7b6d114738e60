#include "engine/core/support.h"

#include "engine/core/hii_protocols.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/form_browser.h"

namespace {

std::optional<std::u16string> AskDriverForName(EFI_HANDLE driver, EFI_HANDLE controller, EFI_HANDLE child) {
    auto* current = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(driver);
    auto* older = HandleProtocol<EFI_COMPONENT_NAME_PROTOCOL>(driver);
    const std::pair<EFI_COMPONENT_NAME2_PROTOCOL*, const char*> attempts[] = {
        {current, "en-US"}, {current, "en"}, {older, "eng"}};
    for (const auto& [names, language] : attempts) {
        const char16_t* name = nullptr;
        if (names != nullptr && !EFI_ERROR(names->GetControllerName(names, controller, child, language, &name)) &&
            name != nullptr) {
            return name;
        }
    }
    return std::nullopt;
}

// Leaves the request that the configuration answers.
std::u16string StripConfigValues(std::u16string configuration) {
    for (size_t start; (start = configuration.find(u"&VALUE=")) != configuration.npos;) {
        configuration.erase(start, configuration.find(u'&', start + 1) - start);
    }
    return configuration;
}

}  // namespace

void FreeStringSecure(std::u16string& text) {
    text.resize(text.capacity());
    WipeMemory(text.data(), text.size() * sizeof(char16_t));
    text.clear();
}

namespace {

bool StartsEscape(std::u16string_view text) { return text.starts_with(u"\x1b[") || text.starts_with(u"\\x1b["); }

}  // namespace

// Every line of a long list passes through here, so the text between escapes is copied in one piece.
std::u16string StripEscapeSequences(std::u16string_view text) {
    std::u16string plain;
    // Another driver's text may be long; without room for its copy it is shown as none.
    if (!TryReserve(plain, text.size())) return plain;
    while (!text.empty()) {
        size_t escape = 0;
        while (escape < text.size() && !StartsEscape(text.substr(escape))) ++escape;
        plain.append(text.substr(0, escape));
        text.remove_prefix(escape);
        if (text.empty()) break;
        const size_t end = text.find(u'm');
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
    }
    return plain;
}

std::optional<std::u16string> GetControllerName(EFI_HANDLE controller, EFI_HANDLE child, bool* isChild) {
    if (isChild != nullptr) *isChild = false;
    EFI_GUID** protocols = nullptr;
    size_t protocolCount = 0;
    if (EFI_ERROR(gBS->ProtocolsPerHandle(controller, &protocols, &protocolCount))) return std::nullopt;
    const PoolPtr<EFI_GUID*> protocolsOwner(protocols);

    for (const EFI_GUID* protocol : std::span(protocols, protocolCount)) {
        // The partition driver opens Disk I/O, and knows nothing of the device's name.
        if (*protocol == EFI_DISK_IO_PROTOCOL::kGuid) continue;
        EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* users = nullptr;
        size_t userCount = 0;
        if (EFI_ERROR(gBS->OpenProtocolInformation(controller, protocol, &users, &userCount))) continue;
        const PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> usersOwner(users);

        for (const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& user : std::span(users, userCount)) {
            const uint32_t wanted =
                child != nullptr ? EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER : EFI_OPEN_PROTOCOL_BY_DRIVER;
            if ((user.Attributes & wanted) == 0 || (child != nullptr && user.ControllerHandle != child)) continue;
            if (child != nullptr && isChild != nullptr) *isChild = true;
            if (auto name = AskDriverForName(user.AgentHandle, controller, child)) return name;
        }
    }
    return std::nullopt;
}

EFI_STATUS LocateUnicodeCollation(EFI_UNICODE_COLLATION_PROTOCOL*& collation) {
    if (!EFI_ERROR(LocateProtocol(&collation))) return EFI_SUCCESS;
    return LocateProtocol(&collation, EFI_UNICODE_COLLATION_PROTOCOL::kVersion1Guid);
}

EFI_STATUS PushBlockToBrowser(std::span<const uint8_t> block, const EFI_GUID* guid, const char16_t* name) {
    constexpr std::u16string_view kDummyHeader = u"GUID=00000000000000000000000000000000&NAME=0000&PATH=00&";
    EFI_FORM_BROWSER2_PROTOCOL* browser = nullptr;
    EFI_STATUS status = LocateProtocol(&browser);
    if (!EFI_ERROR(status)) status = LocateHiiProtocols();
    if (EFI_ERROR(status)) return status;

    size_t size = 0;
    status = browser->BrowserCallback(browser, &size, nullptr, true, guid, name);
    if (status != EFI_BUFFER_TOO_SMALL) return status;
    // The browser's configuration is as long as the store is large.
    std::u16string current;
    if (!TryResize(current, size / sizeof(char16_t))) return EFI_OUT_OF_RESOURCES;
    status = browser->BrowserCallback(browser, &size, current.data(), true, guid, name);
    if (EFI_ERROR(status)) return status;

    std::u16string request;
    if (!TryAppend(request, kDummyHeader) || !TryAppend(request, std::u16string_view(current.c_str()))) {
        return EFI_OUT_OF_RESOURCES;
    }
    request = StripConfigValues(std::move(request));
    char16_t* configuration = nullptr;
    const char16_t* progress = nullptr;
    status = gHiiConfigRouting->BlockToConfig(gHiiConfigRouting, request.c_str(), block.data(), block.size(),
                                              &configuration, &progress);
    if (EFI_ERROR(status)) return status;
    const PoolPtr<char16_t> owner(configuration);
    return browser->BrowserCallback(browser, &size, configuration + kDummyHeader.size(), false, guid, name);
}
