// A profile is a signature, the CRC-32 of all that follows, the board model, and a {name, size, value} for each
// variable.
#include "board/forms/profiles.h"

#include <algorithm>
#include <vector>

#include "board/forms/form_storage.h"
#include "board/forms/form_symbols.h"
#include "platform/build_settings.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/setup_services.h"

namespace {

constexpr uint32_t kSignature = 0x314F4D43;  // "CMO1"

// The page writes these bytes after the callback has returned.
std::vector<uint8_t> gSavedProfile;

std::vector<uint8_t> BuildProfile() {
    ByteWriter content;
    content.AsciiString(kBoardModel);
    for (const FormVariable* variable : forms::kVariables) {
        if (!variable->inProfile) continue;
        const std::span<const uint8_t> value = EditedValue(*variable);
        content.Utf16String(variable->name).U32(static_cast<uint32_t>(value.size())).Bytes(value);
    }
    const std::span<const uint8_t> bytes = content.Written();
    return ByteWriter().U32(kSignature).U32(Crc32(bytes.data(), bytes.size())).Bytes(bytes).Take();
}

std::span<uint8_t> ProfileTarget(std::u16string_view name) {
    for (const FormVariable* variable : forms::kVariables) {
        if (variable->inProfile && name == variable->name) return EditedValue(*variable);
    }
    return {};
}

int64_t LoadProfile(std::span<const uint8_t> file) {
    ByteReader header(file);
    const uint32_t signature = header.U32();
    const uint32_t crc = header.U32();
    const std::span<const uint8_t> content = header.Rest();
    if (signature != kSignature || content.empty() || crc != Crc32(content.data(), content.size())) {
        return OC_PROFILE_DAMAGED;
    }
    ByteReader in(content);
    if (in.AsciiString() != kBoardModel) return OC_PROFILE_WRONG_PLATFORM;

    // Nothing changes before the whole file is known to be sound.
    std::vector<std::pair<std::span<const uint8_t>, std::span<uint8_t>>> copies;
    while (!in.AtEnd()) {
        const std::span<uint8_t> target = ProfileTarget(in.Utf16String());
        const std::span<const uint8_t> value = in.Bytes(in.U32());
        // Variables only ever grow at their end, so a profile of another firmware version fits as far as it goes.
        if (!target.empty()) copies.emplace_back(value.first(std::min(value.size(), target.size())), target);
    }
    if (in.Overran()) return OC_PROFILE_DAMAGED;
    for (const auto& [value, target] : copies) std::ranges::copy(value, target.begin());
    return OC_PROFILE_OK;
}

int64_t ExchangeProfile(size_t mode, size_t* size, void** data) {
    if (mode == OC_PROFILE_LOAD) return LoadProfile({static_cast<const uint8_t*>(*data), *size});
    gSavedProfile = BuildProfile();
    *size = gSavedProfile.size();
    *data = gSavedProfile.data();
    return OC_PROFILE_OK;
}

}  // namespace

void OpenProfilePage() {
    if (const auto* services = LocateProtocol<SetupServicesProtocol>()) services->LaunchOcProfilePage(ExchangeProfile);
}
