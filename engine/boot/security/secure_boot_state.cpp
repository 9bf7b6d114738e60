#include "engine/boot/security/secure_boot_state.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/support.h"
#include "platform/build_settings.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/security_services.h"
#include "platform/uefi/signature_list.h"

namespace {

struct KeyDatabase {
    const char16_t* name;
    EFI_GUID vendor;
};

// In the order of the bytes of "SecureVarPresent".
constexpr KeyDatabase kKeyDatabases[] = {
    {u"dbx", EFI_IMAGE_SECURITY_DATABASE_GUID},
    {u"dbt", EFI_IMAGE_SECURITY_DATABASE_GUID},
    {u"dbr", EFI_IMAGE_SECURITY_DATABASE_GUID},
    {u"db", EFI_IMAGE_SECURITY_DATABASE_GUID},
    {u"KEK", EFI_GLOBAL_VARIABLE},
    {u"PK", EFI_GLOBAL_VARIABLE},
};

constexpr const char16_t* kModeVariables[] = {u"SetupMode", u"SecureBoot", u"VendorKeys", u"AuditMode",
                                              u"DeployedMode"};

constexpr EFI_GUID kSignatureTypes[] = {
    EFI_CERT_X509_SHA256_GUID,    EFI_CERT_X509_SHA384_GUID,  EFI_CERT_X509_SHA512_GUID,
    EFI_CERT_SHA256_GUID,         EFI_CERT_X509_GUID,         EFI_CERT_RSA2048_GUID,
    EFI_CERT_RSA2048_SHA256_GUID, EFI_CERT_RSA2048_SHA1_GUID, EFI_CERT_EXTERNAL_MANAGEMENT_GUID,
};

constexpr size_t kLargestDatabase = 0x20000;
// A header, and one signature with its owner and at least a byte of data.
constexpr size_t kSmallestList = sizeof(EFI_SIGNATURE_LIST) + sizeof(EFI_GUID) + 1;

struct SignatureList {
    EFI_SIGNATURE_LIST header;
    size_t offset;
    std::span<const uint8_t> signatures;
};

// The whole lists of a database; nothing when one of them is of an unknown type or malformed.
std::optional<std::vector<SignatureList>> CheckSignatureListChain(std::span<const uint8_t> data) {
    if (data.size() > kLargestDatabase) return std::nullopt;
    std::vector<SignatureList> lists;
    ByteReader in(data);
    while (in.Remaining() >= sizeof(EFI_SIGNATURE_LIST)) {
        const size_t offset = in.Position();
        const auto header = in.Read<EFI_SIGNATURE_LIST>();
        if (header.SignatureListSize > data.size() - offset) break;
        if (std::ranges::count(kSignatureTypes, header.SignatureType) == 0 ||
            header.SignatureListSize < kSmallestList || header.SignatureHeaderSize != 0 || header.SignatureSize == 0) {
            return std::nullopt;
        }
        lists.push_back({header, offset, in.Bytes(header.SignatureListSize - sizeof(header))});
    }
    if (lists.empty()) return std::nullopt;
    return lists;
}

bool StartsWithTestCertificate(const SignatureList& list) {
    const EFI_SIGNATURE_LIST& header = list.header;
    if (header.SignatureType != EFI_CERT_X509_GUID && header.SignatureType != EFI_CERT_RSA2048_GUID) return false;
    if (header.SignatureSize <= sizeof(EFI_GUID) || header.SignatureSize > list.signatures.size()) return false;

    const auto certificate = list.signatures.first(header.SignatureSize).subspan(sizeof(EFI_GUID));
    const auto* services = LocateProtocol<SignatureServicesProtocol>();
    std::array<uint8_t, 32> digest{};
    if (!services || EFI_ERROR(services->Hash(&EFI_HASH_ALGORITHM_SHA256_GUID, certificate.data(), certificate.size(),
                                              digest.data()))) {
        return false;
    }
    std::string digits;
    for (const uint8_t byte : digest) digits += FormatAscii("%02x", byte);
    return std::ranges::count(kTestCertificateDigests, digits) != 0;
}

// Nothing for a database that exists but is malformed.
std::optional<uint8_t> PresenceOf(const KeyDatabase& database) {
    const PoolBuffer keys = ReadVariable(database.name, database.vendor);
    if (keys.empty()) return SECURE_KEY_ABSENT;
    const std::optional<std::vector<SignatureList>> lists = CheckSignatureListChain(keys.Bytes());
    if (!lists) return std::nullopt;
    if (std::ranges::any_of(*lists, StartsWithTestCertificate)) return SECURE_KEY_TEST_CERTIFICATE;

    const PoolBuffer factory = ReadVariable(Format(u"%sDefault", database.name).c_str(), EFI_GLOBAL_VARIABLE);
    const auto startsFactoryKeys = [&](const SignatureList& list) {
        const std::span<const uint8_t> rest = keys.Bytes().subspan(list.offset);
        return rest.size() >= factory.size() && std::ranges::equal(rest.first(factory.size()), factory);
    };
    if (factory.empty() || std::ranges::none_of(*lists, startsFactoryKeys)) return SECURE_KEY_PRESENT;
    return keys.size() > factory.size() ? SECURE_KEY_FACTORY_AND_MORE : SECURE_KEY_FACTORY;
}

void MirrorVariable(const char16_t* name, const EFI_GUID& vendor) {
    if (const PoolBuffer value = ReadVariable(name, vendor)) PushBlockToBrowser(value.Bytes(), &vendor, name);
}

void MirrorSecureBootModes() {
    // The browser takes values only from inside a callback.
    const bool wasActive = std::exchange(gCallbackActive, true);
    MirrorVariable(u"SecureVarPresent", SecureBootSetupGuid);
    for (const char16_t* name : kModeVariables) MirrorVariable(name, EFI_GLOBAL_VARIABLE);
    gCallbackActive = wasActive;
}

}  // namespace

void MirrorSecureBootState() {
    std::vector<uint8_t> presence;
    for (const KeyDatabase& database : kKeyDatabases) {
        const std::optional<uint8_t> state = PresenceOf(database);
        if (!state) return;
        presence.push_back(*state);
    }
    WriteVariable(u"SecureVarPresent", SecureBootSetupGuid, kVariableBs, presence);
    MirrorSecureBootModes();
}
