/*
 * Keeps the simulated handle database as one list of entries, each a protocol interface on a
 * handle, in the order of installation. A handle has no record of its own: it is valid while some
 * entry names it. The boot services and the direct helpers work on the same list, and installing
 * through the services also signals the events registered for that protocol. Serial numbers tell a
 * registration which entries it has not seen yet. Arrays handed to callers are copies from Pool.
 */
#include "tests/sim/firmware/handles.h"

#include <algorithm>
#include <cstdarg>

#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/events.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr EFI_GUID kPathGuid = EFI_DEVICE_PATH_PROTOCOL::kGuid;
// Used as a mask: an open with either bit claims the interface for itself and conflicts with any
// other such open.
constexpr uint32_t kOwningOpen = EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE;

using Pairs = std::vector<std::pair<const EFI_GUID*, void*>>;

// Takes GUID and interface in turn until a null GUID, which callers must pass last. A null
// interface does not end the list.
Pairs ReadPairs(va_list arguments) {
    Pairs pairs;
    while (const auto* guid = va_arg(arguments, const EFI_GUID*)) pairs.emplace_back(guid, va_arg(arguments, void*));
    return pairs;
}

// When the copy fails the count becomes zero, so a caller never sees a count without an array.
template <typename T>
EFI_STATUS GiveArray(const std::vector<T>& items, T** array, size_t* count) {
    const ByteSpan bytes(reinterpret_cast<const uint8_t*>(items.data()), items.size() * sizeof(T));
    *array = static_cast<T*>(Pool::Get().Duplicate(bytes));
    *count = *array ? items.size() : 0;
    return *array ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace

void Handles::PowerOn(EFI_BOOT_SERVICES& services) {
    locateCalls = 0;
    entries_.clear();
    registrations_.clear();
    // Cleared after entries_, whose path entries point into these bytes.
    paths_.clear();
    installed.clear();
    connected.clear();
    disconnected.clear();

    services.InstallProtocolInterface = kService<&Handles::InstallInterface>;
    services.ReinstallProtocolInterface = kService<&Handles::ReinstallInterface>;
    services.UninstallProtocolInterface = kService<&Handles::UninstallInterface>;
    // These two take variable arguments, so they are assigned directly and fetch the instance
    // themselves.
    services.InstallMultipleProtocolInterfaces = InstallMultiple;
    services.UninstallMultipleProtocolInterfaces = UninstallMultiple;
    services.HandleProtocol = kService<&Handles::HandleProtocol>;
    services.OpenProtocol = kService<&Handles::OpenProtocol>;
    services.CloseProtocol = kService<&Handles::CloseProtocol>;
    services.OpenProtocolInformation = kService<&Handles::OpenProtocolInformation>;
    services.ProtocolsPerHandle = kService<&Handles::ProtocolsPerHandle>;
    services.RegisterProtocolNotify = kService<&Handles::RegisterProtocolNotify>;
    services.LocateProtocol = kService<&Handles::LocateProtocol>;
    services.LocateHandle = kService<&Handles::LocateHandle>;
    services.LocateHandleBuffer = kService<&Handles::LocateHandleBuffer>;
    services.LocateDevicePath = kService<&Handles::LocateDevicePath>;
    // Every simulated device is connected from the start, so no driver is ever found to start.
    services.ConnectController = [](EFI_HANDLE controller, auto...) {
        // Recorded before the handle is checked, so attempts on invalid handles are listed as
        // well.
        Get().connected.push_back(controller);
        return Get().IsValid(controller) ? EFI_NOT_FOUND : EFI_INVALID_PARAMETER;
    };
    services.DisconnectController = [](EFI_HANDLE controller, auto...) {
        Get().disconnected.push_back(controller);
        return Get().IsValid(controller) ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
    };
}

// Goes through the boot service, so the TPL rule, `refused` and the notifications apply here too.
// A null handle is replaced by a new one, which is returned.
EFI_HANDLE Handles::Install(const EFI_GUID& guid, const void* interface, EFI_HANDLE handle) {
    if (EFI_ERROR(InstallInterface(&handle, &guid, EFI_NATIVE_INTERFACE, interface))) {
        Violation("cannot install " + GuidText(guid));
    }
    return handle;
}

EFI_HANDLE Handles::InstallPath(Bytes path, EFI_HANDLE handle) {
    // The entry holds only a pointer, so paths_ keeps the bytes until the next PowerOn, even if
    // the entry is removed earlier.
    return Install(kPathGuid, paths_.emplace_back(std::move(path)).data(), handle);
}

// Takes entries out without regard to their users, unlike UninstallInterface. A null handle
// removes the protocol from every handle.
void Handles::Remove(const EFI_GUID& guid, EFI_HANDLE handle) {
    entries_.remove_if([&](const Entry& entry) { return entry.guid == guid && (!handle || entry.handle == handle); });
}

void Handles::RemoveHandle(EFI_HANDLE handle) {
    // Once its last entry is gone the handle is no longer valid.
    entries_.remove_if([&](const Entry& entry) { return entry.handle == handle; });
}

// A null handle accepts any, and the earliest installed match wins. An entry whose interface is
// null looks the same as no entry.
void* Handles::Find(const EFI_GUID& guid, EFI_HANDLE handle) const {
    for (const Entry& entry : entries_) {
        if ((!handle || entry.handle == handle) && entry.guid == guid) return entry.interface;
    }
    return nullptr;
}

// Counts installations since PowerOn, including reinstallations and interfaces removed since.
size_t Handles::TimesInstalled(const EFI_GUID& guid) const { return std::ranges::count(installed, guid); }

bool Handles::IsValid(EFI_HANDLE handle) const {
    return std::ranges::find(entries_, handle, &Entry::handle) != entries_.end();
}

// InstallInterface refuses a protocol the handle already has, so the first match is the only one.
Handles::Entry* Handles::EntryOf(EFI_HANDLE handle, const EFI_GUID& guid) {
    for (Entry& entry : entries_) {
        if (entry.handle == handle && entry.guid == guid) return &entry;
    }
    return nullptr;
}

void Handles::Announce(const EFI_GUID& guid) {
    installed.push_back(guid);
    Processor::Get().NoteProgress();
    // Holds back notifications at or below TPL_NOTIFY until the loop is over. Run in the middle,
    // one could register or install something and change the map being walked.
    const RaisedTpl lock(TPL_NOTIFY);
    // Closed events have to go first, since signalling one would be a violation.
    std::erase_if(registrations_, [](const auto& entry) { return !Events::Get().IsOpen(entry.second.event); });
    for (const auto& [key, registration] : registrations_) {
        if (registration.guid == guid) Events::Get().SignalEvent(registration.event);
    }
}

EFI_STATUS Handles::InstallInterface(EFI_HANDLE* handle, const EFI_GUID* guid, EFI_INTERFACE_TYPE type,
                                     const void* interface) {
    Events::Get().RequireTpl(TPL_NOTIFY, "InstallProtocolInterface");
    if (!handle || !guid || type != EFI_NATIVE_INTERFACE) return EFI_INVALID_PARAMETER;
    // A given handle must already exist and must not carry this protocol yet.
    if (*handle && (!IsValid(*handle) || EntryOf(*handle, *guid))) return EFI_INVALID_PARAMETER;
    if (std::ranges::count(refused, *guid)) return EFI_OUT_OF_RESOURCES;
    // The caller's handle is written only after every check has passed, so a refused call leaves
    // it null.
    if (!*handle) *handle = NewToken();
    // Entries are appended with a rising serial, so the list is sorted by serial as well; NextNew
    // depends on that.
    entries_.push_back({*handle, *guid, const_cast<void*>(interface), ++serial_});
    Announce(*guid);
    return EFI_SUCCESS;
}

EFI_STATUS Handles::ReinstallInterface(EFI_HANDLE handle, const EFI_GUID* guid, const void* old,
                                       const void* interface) {
    const EFI_STATUS status = UninstallInterface(handle, guid, old);
    if (EFI_ERROR(status)) return status;
    // Added directly, because if this was the handle's only protocol the handle is not valid at
    // this moment and InstallInterface would reject it. The new serial makes the entry new to
    // registrations, and its user list starts empty.
    entries_.push_back({handle, *guid, const_cast<void*>(interface), ++serial_});
    Announce(*guid);
    return EFI_SUCCESS;
}

EFI_STATUS Handles::UninstallInterface(EFI_HANDLE handle, const EFI_GUID* guid, const void* interface) {
    Events::Get().RequireTpl(TPL_NOTIFY, "UninstallProtocolInterface");
    if (!guid || !IsValid(handle)) return EFI_INVALID_PARAMETER;
    const Entry* entry = EntryOf(handle, *guid);
    // The caller has to name the very interface that is installed, not just its protocol.
    if (!entry || entry->interface != interface) return EFI_NOT_FOUND;
    for (const auto& user : entry->users) {
        // Opens by a driver, exclusively or by a child controller block removal. Other recorded
        // opens do not, and their records vanish with the entry.
        if (user.Attributes & (kOwningOpen | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER)) return EFI_ACCESS_DENIED;
    }
    entries_.remove_if([&](const Entry& other) { return &other == entry; });
    return EFI_SUCCESS;
}

// Compares contents, not addresses, so a second copy of an installed path counts as present.
bool Handles::HasPath(const EFI_DEVICE_PATH_PROTOCOL* path) const {
    return std::ranges::any_of(entries_, [&](const Entry& entry) {
        return entry.guid == kPathGuid && entry.interface &&
               PathBytes(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(entry.interface)) == PathBytes(path);
    });
}

EFI_STATUS Handles::InstallMultiple(EFI_HANDLE* handle, ...) {
    va_list arguments;
    va_start(arguments, handle);
    const Pairs pairs = ReadPairs(arguments);
    va_end(arguments);
    if (!handle) return EFI_INVALID_PARAMETER;

    Handles& self = Get();
    // Keeps notifications up to TPL_NOTIFY waiting until all the interfaces are in place, so they
    // do not find a half-equipped handle.
    const RaisedTpl lock(TPL_NOTIFY);
    const EFI_HANDLE original = *handle;
    for (size_t done = 0; done < pairs.size(); ++done) {
        const auto [guid, interface] = pairs[done];
        // A device path has to be unique across all handles, so a repeated one fails the whole
        // call.
        const bool duplicate = *guid == kPathGuid && self.HasPath(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(interface));
        const EFI_STATUS status =
            duplicate ? EFI_ALREADY_STARTED : self.InstallInterface(handle, guid, EFI_NATIVE_INTERFACE, interface);
        // On failure the loop undoes the earlier pairs in reverse: if index 2 fails, 1 and then 0
        // are uninstalled. Afterwards the caller's handle gets its original value back, null if it
        // was to be created.
        if (!EFI_ERROR(status)) continue;
        while (done-- > 0) self.UninstallInterface(*handle, pairs[done].first, pairs[done].second);
        *handle = original;
        return status;
    }
    return EFI_SUCCESS;
}

EFI_STATUS Handles::UninstallMultiple(EFI_HANDLE handle, ...) {
    va_list arguments;
    va_start(arguments, handle);
    const Pairs pairs = ReadPairs(arguments);
    va_end(arguments);

    Handles& self = Get();
    for (size_t done = 0; done < pairs.size(); ++done) {
        // If a pair cannot be removed, the earlier ones are appended again without an
        // announcement. They get new serials and lose their recorded users, and whatever the
        // cause, the caller sees EFI_INVALID_PARAMETER.
        if (!EFI_ERROR(self.UninstallInterface(handle, pairs[done].first, pairs[done].second))) continue;
        while (done-- > 0) self.entries_.push_back({handle, *pairs[done].first, pairs[done].second, ++self.serial_});
        return EFI_INVALID_PARAMETER;
    }
    return EFI_SUCCESS;
}

EFI_STATUS Handles::HandleProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** interface) {
    // With a null agent OpenProtocol records no user, so such an open never stands in the way of
    // an uninstall.
    return OpenProtocol(handle, guid, interface, nullptr, nullptr, EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL);
}

EFI_STATUS Handles::OpenProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** interface, EFI_HANDLE agent,
                                 EFI_HANDLE controller, uint32_t attributes) {
    Events::Get().RequireTpl(TPL_NOTIFY, "OpenProtocol");
    // A mere test may pass a null `interface`; nothing is written to it and no user is recorded.
    const bool onlyTest = attributes == EFI_OPEN_PROTOCOL_TEST_PROTOCOL;
    if (!guid || (!interface && !onlyTest) || attributes == 0 || !IsValid(handle)) return EFI_INVALID_PARAMETER;
    if (attributes & (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER)) {
        if (!IsValid(agent) || !IsValid(controller)) return EFI_INVALID_PARAMETER;
    }
    Entry* entry = EntryOf(handle, *guid);
    // Set to null when the protocol is missing, so the caller is not left with a stale pointer.
    if (!onlyTest) *interface = entry ? entry->interface : nullptr;
    if (!entry) return EFI_UNSUPPORTED;
    for (auto& user : entry->users) {
        const bool same =
            user.AgentHandle == agent && user.ControllerHandle == controller && user.Attributes == attributes;
        // At most one owning open exists per entry. Repeating it exactly gives
        // EFI_ALREADY_STARTED; a different agent, controller or attribute set gives
        // EFI_ACCESS_DENIED, even an exclusive open by the agent that already holds it as a
        // driver.
        if (attributes & kOwningOpen && user.Attributes & kOwningOpen)
            return same ? EFI_ALREADY_STARTED : EFI_ACCESS_DENIED;
        if (!same) continue;
        // An identical open that owns nothing raises the count instead of adding a second record.
        ++user.OpenCount;
        return EFI_SUCCESS;
    }
    if (agent && !onlyTest) entry->users.push_back({agent, controller, attributes, 1});
    return EFI_SUCCESS;
}

EFI_STATUS Handles::CloseProtocol(EFI_HANDLE handle, const EFI_GUID* guid, EFI_HANDLE agent, EFI_HANDLE controller) {
    if (!guid || !IsValid(handle) || !IsValid(agent) || (controller && !IsValid(controller))) {
        return EFI_INVALID_PARAMETER;
    }
    Entry* entry = EntryOf(handle, *guid);
    const auto matches = [&](const auto& user) {
        return user.AgentHandle == agent && user.ControllerHandle == controller;
    };
    // Drops every record of this agent and controller at once, whatever its attributes or
    // OpenCount.
    return entry && std::erase_if(entry->users, matches) ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS Handles::OpenProtocolInformation(EFI_HANDLE handle, const EFI_GUID* guid,
                                            EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, size_t* count) {
    const Entry* entry = EntryOf(handle, *guid);
    // The caller gets a snapshot that later opens and closes do not alter.
    return entry ? GiveArray(entry->users, entries, count) : EFI_NOT_FOUND;
}

EFI_STATUS Handles::ProtocolsPerHandle(EFI_HANDLE handle, EFI_GUID*** guids, size_t* count) {
    if (!guids || !count || !IsValid(handle)) return EFI_INVALID_PARAMETER;
    std::vector<EFI_GUID*> found;
    for (Entry& entry : entries_) {
        // These point at the GUIDs inside the entries and hold only while the entries do; just the
        // array around them is a copy.
        if (entry.handle == handle) found.push_back(&entry.guid);
    }
    return GiveArray(found, guids, count);
}

EFI_STATUS Handles::RegisterProtocolNotify(const EFI_GUID* guid, EFI_EVENT event, void** registration) {
    if (!guid || !registration || !Events::Get().IsOpen(event)) return EFI_INVALID_PARAMETER;
    *registration = NewToken();
    // Each call gets its own key, so registering one event twice gives two independent positions
    // in the list.
    registrations_[*registration] = {*guid, event};
    return EFI_SUCCESS;
}

// Yields the oldest matching entry the registration has not seen. With lastSeen at 4 and matching
// serials 3, 7 and 9, consuming calls return 7, then 9, then null. Without `consume` the position
// stays, and the next call finds the same entry.
Handles::Entry* Handles::NextNew(const void* key, bool consume) {
    const auto found = registrations_.find(key);
    if (found == registrations_.end() || !Events::Get().IsOpen(found->second.event)) {
        Violation("a search by a registration that does not exist or whose event is closed");
        return nullptr;
    }
    Registration& registration = found->second;
    for (Entry& entry : entries_) {
        if (entry.guid != registration.guid || entry.serial <= registration.lastSeen) continue;
        if (consume) registration.lastSeen = entry.serial;
        return &entry;
    }
    return nullptr;
}

EFI_STATUS Handles::LocateProtocol(const EFI_GUID* guid, const void* registration, void** interface) {
    Events::Get().RequireTpl(TPL_NOTIFY, "LocateProtocol");
    // Counted before the arguments are checked, so failing calls count too.
    ++locateCalls;
    if (!guid || !interface) return EFI_INVALID_PARAMETER;
    const auto first = std::ranges::find(entries_, *guid, &Entry::guid);
    // With a registration the search follows the protocol it was made for, and `guid` merely has
    // to be non-null.
    const Entry* entry = registration ? NextNew(registration, true) : first == entries_.end() ? nullptr : &*first;
    *interface = entry ? entry->interface : nullptr;
    return entry ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS Handles::LocateHandle(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, const void* key, size_t* size,
                                 EFI_HANDLE* buffer) {
    if (!size || (type == ByProtocol && !guid) || (type == ByRegisterNotify && !key)) return EFI_INVALID_PARAMETER;
    std::vector<EFI_HANDLE> found;
    if (type == ByRegisterNotify) {
        // Consumed only if the buffer has room for one handle. A first call with size zero to
        // learn the size thus leaves the entry for the second call.
        if (const Entry* entry = NextNew(key, *size >= sizeof(EFI_HANDLE))) found.push_back(entry->handle);
    } else {
        for (const Entry& entry : entries_) {
            // A handle appears once per protocol, so listing all handles has to skip repeats. A
            // search by protocol cannot meet any.
            const bool wanted = type == AllHandles ? !std::ranges::count(found, entry.handle) : entry.guid == *guid;
            if (wanted) found.push_back(entry.handle);
        }
    }
    if (found.empty()) return EFI_NOT_FOUND;
    return CopyOut({reinterpret_cast<const uint8_t*>(found.data()), found.size() * sizeof(EFI_HANDLE)}, size, buffer);
}

EFI_STATUS Handles::LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, const void* key,
                                       size_t* count, EFI_HANDLE** buffer) {
    if (!count || !buffer) return EFI_INVALID_PARAMETER;
    *count = 0;
    *buffer = nullptr;
    // There are never more handles than entries, so this buffer is large enough and one call to
    // LocateHandle suffices.
    std::vector<EFI_HANDLE> found(entries_.size());
    size_t size = found.size() * sizeof(EFI_HANDLE);
    const EFI_STATUS status = LocateHandle(type, guid, key, &size, found.data());
    if (EFI_ERROR(status)) return status;
    // `size` now holds the bytes actually filled, which gives the number of handles.
    found.resize(size / sizeof(EFI_HANDLE));
    return GiveArray(found, buffer, count);
}

// Finds the handle with protocol `guid` whose own device path is the longest prefix of `*path`,
// then moves `*path` past that prefix. If nothing matches, both outputs keep their values.
EFI_STATUS Handles::LocateDevicePath(const EFI_GUID* guid, const EFI_DEVICE_PATH_PROTOCOL** path, EFI_HANDLE* device) {
    if (!guid || !path || !*path || !device) return EFI_INVALID_PARAMETER;
    const Bytes wanted = PathBytes(*path);
    std::optional<size_t> longest;
    for (const Entry& entry : entries_) {
        const auto* own = entry.guid == *guid ? Find<EFI_DEVICE_PATH_PROTOCOL>(entry.handle) : nullptr;
        if (!own) continue;
        const Bytes prefix = PathBytes(own);
        // Leaves out the four-byte end node. A path with a 12-byte PCI root node and a 6-byte PCI
        // node has 22 bytes, of which 18 are compared.
        const size_t size = prefix.size() - sizeof(EFI_DEVICE_PATH_PROTOCOL);
        // Comparing bytes cannot match half a node, since each node's length is part of its
        // header.
        if (prefix.size() > wanted.size() || std::memcmp(prefix.data(), wanted.data(), size) != 0) continue;
        // Of equally long prefixes the earliest installed one stays.
        if (longest && *longest >= size) continue;
        longest = size;
        *device = entry.handle;
    }
    // Tested as an optional, because a path of just an end node is a valid match of length zero.
    if (!longest) return EFI_NOT_FOUND;
    *path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const uint8_t*>(*path) + *longest);
    return EFI_SUCCESS;
}

}  // namespace sim
