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
ByteWriter gSavedProfile;

// A failed writer when memory is short for the profile.
ByteWriter BuildProfile() {
    ByteWriter content;
    content.AsciiString(kBoardModel);
    for (const FormVariable* variable : forms::kVariables) {
        if (!variable->inProfile) continue;
        const std::span<const uint8_t> value = EditedValue(*variable);
        content.Utf16String(variable->name).U32(static_cast<uint32_t>(value.size())).Bytes(value);
    }
    const std::span<const uint8_t> bytes = content.Written();
    ByteWriter profile;
    profile.U32(kSignature).U32(Crc32(bytes.data(), bytes.size())).Bytes(bytes);
    return content.Failed() ? std::move(content) : std::move(profile);
}

// `name` is the UTF-16 name as the file holds it.
std::span<uint8_t> ProfileTarget(std::span<const uint8_t> name) {
    for (const FormVariable* variable : forms::kVariables) {
        if (variable->inProfile && std::ranges::equal(name, BytesOfRange(std::u16string_view(variable->name)))) {
            return EditedValue(*variable);
        }
    }
    return {};
}

// Copies each value that has a variable here, as far as the variable reaches; false when the content is damaged.
bool ApplyProfile(std::span<const uint8_t> content, bool copy) {
    ByteReader in(content);
    in.AsciiString();
    while (!in.AtEnd()) {
        const std::span<uint8_t> target = ProfileTarget(in.Utf16Characters());
        const std::span<const uint8_t> value = in.Bytes(in.U32());
        // Variables only ever grow at their end, so a profile of another firmware version fits as far as it goes.
        if (copy) std::ranges::copy(value.first(std::min(value.size(), target.size())), target.begin());
    }
    return !in.Overran();
}

int64_t LoadProfile(std::span<const uint8_t> file) {
    ByteReader header(file);
    const uint32_t signature = header.U32();
    const uint32_t crc = header.U32();
    const std::span<const uint8_t> content = header.Rest();
    if (signature != kSignature || content.empty() || crc != Crc32(content.data(), content.size())) {
        return OC_PROFILE_DAMAGED;
    }
    if (ByteReader(content).AsciiString() != kBoardModel) return OC_PROFILE_WRONG_PLATFORM;
    // Nothing changes before the whole file is known to be sound.
    if (!ApplyProfile(content, false)) return OC_PROFILE_DAMAGED;
    ApplyProfile(content, true);
    return OC_PROFILE_OK;
}

int64_t ExchangeProfile(size_t mode, size_t* size, void** data) {
    if (mode == OC_PROFILE_LOAD) return LoadProfile({static_cast<const uint8_t*>(*data), *size});
    // Without memory for it the page is handed no bytes, and says that nothing was saved.
    gSavedProfile = BuildProfile();
    *size = gSavedProfile.Size();
    *data = gSavedProfile.Failed() ? nullptr : gSavedProfile.Written().data();
    return OC_PROFILE_OK;
}

}  // namespace

void OpenProfilePage() {
    if (const auto* services = LocateProtocol<SetupServicesProtocol>()) services->LaunchOcProfilePage(ExchangeProfile);
}
