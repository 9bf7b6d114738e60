#include "engine/core/hii_protocols.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/fallible.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/device_path_to_text.h"

EFI_HII_FONT_PROTOCOL* gHiiFont = nullptr;
EFI_HII_DATABASE_PROTOCOL* gHiiDatabase = nullptr;
EFI_HII_STRING_PROTOCOL* gHiiString = nullptr;
EFI_HII_CONFIG_ROUTING_PROTOCOL* gHiiConfigRouting = nullptr;

namespace {

// A package list's driver protocol as found while a DriverLookupReuse lives.
struct DriverLookup {
    EFI_HII_HANDLE handle;
    const EFI_GUID* guid;
    void* protocol;
};

// The generation in which a package list's lookups were last forgotten, for the lists forgotten one by one since all
// were. Every forgetting takes a new generation, so a generation once left never comes back.
struct ForgottenList {
    EFI_HII_HANDLE handle;
    uint32_t generation;
};

std::vector<DriverLookup> gDriverLookups;
unsigned gDriverLookupReuses = 0;
uint32_t gLastGeneration = 0;
uint32_t gDriverLookupGeneration = 0;
std::vector<ForgottenList> gForgottenLists;

uint32_t NextGeneration() {
    if (++gLastGeneration == kNoLookupGeneration) gLastGeneration = 0;
    return gLastGeneration;
}

template <typename Protocol>
EFI_STATUS LookUpDriverProtocol(EFI_HII_HANDLE handle, Protocol*& protocol) {
    EFI_STATUS status = LocateHiiProtocols();
    EFI_HANDLE driver = nullptr;
    if (!EFI_ERROR(status)) status = gHiiDatabase->GetPackageListHandle(gHiiDatabase, handle, &driver);
    if (EFI_ERROR(status)) return status;
    // A package list need not belong to a driver.
    return driver != nullptr ? HandleProtocol(driver, &protocol) : EFI_UNSUPPORTED;
}

template <typename Protocol>
EFI_STATUS GetDriverProtocol(EFI_HII_HANDLE handle, Protocol*& protocol) {
    if (handle == nullptr) return EFI_INVALID_PARAMETER;
    if (gDriverLookupReuses == 0) return LookUpDriverProtocol(handle, protocol);
    const auto kept = std::ranges::find_if(gDriverLookups, [&](const DriverLookup& lookup) {
        return lookup.handle == handle && lookup.guid == &Protocol::kGuid;
    });
    if (kept != gDriverLookups.end()) {
        protocol = static_cast<Protocol*>(kept->protocol);
        return EFI_SUCCESS;
    }
    const EFI_STATUS status = LookUpDriverProtocol(handle, protocol);
    // A failure is looked up again next time; so is a success without room to keep it.
    if (!EFI_ERROR(status)) (void)TryAppend(gDriverLookups, DriverLookup{handle, &Protocol::kGuid, protocol});
    return status;
}

}  // namespace

EFI_STATUS LocateHiiProtocols() {
    EFI_STATUS status = LocateProtocol(&gHiiFont);
    if (!EFI_ERROR(status)) status = LocateProtocol(&gHiiDatabase);
    if (!EFI_ERROR(status)) status = LocateProtocol(&gHiiString);
    if (!EFI_ERROR(status) && gHiiConfigRouting == nullptr) status = LocateProtocol(&gHiiConfigRouting);
    return status;
}

DriverLookupReuse::DriverLookupReuse() { ++gDriverLookupReuses; }

DriverLookupReuse::~DriverLookupReuse() {
    if (--gDriverLookupReuses == 0) ForgetDriverLookups();
}

void ForgetDriverLookups() {
    gDriverLookups = {};
    gForgottenLists = {};
    gDriverLookupGeneration = NextGeneration();
}

void ForgetDriverLookups(EFI_HII_HANDLE handle) {
    std::erase_if(gDriverLookups, [&](const DriverLookup& lookup) { return lookup.handle == handle; });
    const uint32_t generation = NextGeneration();
    const auto forgotten = std::ranges::find(gForgottenLists, handle, &ForgottenList::handle);
    if (forgotten != gForgottenLists.end()) {
        forgotten->generation = generation;
    } else if (!TryAppend(gForgottenLists, ForgottenList{handle, generation})) {
        ForgetDriverLookups();  // Without room to note the list, all are forgotten.
    }
}

uint32_t DriverLookupGeneration() { return gDriverLookupReuses != 0 ? gDriverLookupGeneration : kNoLookupGeneration; }

uint32_t DriverLookupGeneration(EFI_HII_HANDLE handle) {
    if (gDriverLookupReuses == 0) return kNoLookupGeneration;
    const auto forgotten = std::ranges::find(gForgottenLists, handle, &ForgottenList::handle);
    return forgotten != gForgottenLists.end() ? forgotten->generation : gDriverLookupGeneration;
}

EFI_STATUS GetConfigAccess(EFI_HII_HANDLE handle, EFI_HII_CONFIG_ACCESS_PROTOCOL*& access) {
    return GetDriverProtocol(handle, access);
}

EFI_STATUS GetHandleDevicePath(EFI_HII_HANDLE handle, const EFI_DEVICE_PATH_PROTOCOL*& path) {
    EFI_DEVICE_PATH_PROTOCOL* found = nullptr;
    const EFI_STATUS status = GetDriverProtocol(handle, found);
    path = found;
    return status;
}

std::u16string HandleDevicePathText(EFI_HII_HANDLE handle) {
    const EFI_DEVICE_PATH_PROTOCOL* path = nullptr;
    auto* converter = LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>();
    if (converter == nullptr || EFI_ERROR(GetHandleDevicePath(handle, path))) return {};
    const PoolPtr<char16_t> text(converter->ConvertDevicePathToText(path, false, false));
    return text ? text.get() : u"";
}
