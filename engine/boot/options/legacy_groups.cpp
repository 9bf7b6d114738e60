#include "engine/boot/options/legacy_groups.h"

#include <algorithm>

#include "engine/boot/options/bbs_table.h"
#include "engine/core/hii_strings.h"
#include "engine/core/save.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/order_values.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

BOOT_OPTION_ENTRY* gCurrentLegacyGroup = nullptr;

namespace {

using Group = LEGACY_DEV_ORDER_GROUP;

constexpr char16_t kLegacyDevOrder[] = u"LegacyDevOrder";
constexpr char16_t kDisabledDevs[] = u"DisabledDevs";

uint16_t BbsIndexOf(uint16_t device) { return device & ~Group::kDisabled; }

// Nothing when the order could not be read.
std::optional<std::vector<uint16_t>> StoredBootOrder() {
    return ReadVariableAsArray<uint16_t>(u"BootOrder", EFI_GLOBAL_VARIABLE);
}

// A new image, and the options whose groups it holds. They learn their new offsets only once it is sure to be used.
class GroupLayout {
public:
    explicit GroupLayout(size_t size) : image_(size) {}

    // False when the group does not fit.
    bool Append(BOOT_OPTION_ENTRY& option, const Group& group) {
        if (!group.Write(image_, used_)) return false;
        placed_.push_back({&option, used_});
        used_ += group.Size();
        return true;
    }

    void Commit() const {
        for (const auto& [option, offset] : placed_) option->groupOffset = offset;
    }

    size_t GroupCount() const { return placed_.size(); }
    std::span<const uint8_t> Image() const { return image_; }
    std::span<const uint8_t> UsedPart() const { return Image().first(used_); }

private:
    std::vector<uint8_t> image_;
    size_t used_ = 0;
    std::vector<std::pair<BOOT_OPTION_ENTRY*, size_t>> placed_;
};

// The groups up to the first invalid one, with their offsets in the image.
struct GroupList {
    std::vector<LEGACY_GROUP_WALK::Placed> groups;
    bool damaged = false;

    explicit GroupList(std::span<const uint8_t> image) {
        LEGACY_GROUP_WALK walk = WalkLegacyGroups(image);
        damaged = walk.damaged;
        groups = std::move(walk.groups);
    }

    // Each group goes to one option only.
    template <typename Predicate>
    std::optional<LEGACY_GROUP_WALK::Placed> Take(const BOOT_OPTION_ENTRY& option, Predicate accepts) {
        const auto found = std::ranges::find_if(groups, [&](const LEGACY_GROUP_WALK::Placed& placed) {
            const Group& group = placed.group;
            return group.bbsType == option.BbsDeviceType() && !group.devices.empty() && accepts(group);
        });
        if (found == groups.end()) return std::nullopt;
        LEGACY_GROUP_WALK::Placed placed = std::move(*found);
        groups.erase(found);
        return placed;
    }
};

// An option may carry the path of its first device behind its BBS path, to tell groups of one type apart.
bool MatchLegacyGroup(const BOOT_OPTION_ENTRY& option, const Group& group, const BbsTable& table) {
    const auto secondPath = std::span(option.filePathList).subspan(DevicePathSize(option.Path()));
    const EFI_DEVICE_PATH_PROTOCOL* devicePath = table.PathOf(BbsIndexOf(group.devices.front()));
    if (secondPath.empty() || !devicePath) return true;
    const std::span<const uint8_t> wanted = DevicePathBytes(devicePath);
    if (secondPath.size() >= wanted.size() && std::ranges::equal(secondPath.first(wanted.size()), wanted)) return true;
    return group.bbsType == devicePath->Type;
}

bool IsBbsDeviceDisabled(const BbsTable& table, uint16_t index) {
    const EFI_DEVICE_PATH_PROTOCOL* path = table.PathOf(index);
    if (!path) return true;
    // Without the list the device stays as it is stored, disabled.
    const std::optional<PoolBuffer> stored = TryReadVariable(kDisabledDevs, DisabledDevsGuid);
    if (!stored) return true;
    for (std::span<const uint8_t> rest = stored->Bytes(); IsValidDevicePath(rest);) {
        const auto listed = DevicePathBytes(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(rest.data()));
        if (std::ranges::equal(listed, DevicePathBytes(path))) return true;
        rest = rest.subspan(listed.size());
    }
    return false;
}

// A BBS index may have passed to another drive since it was disabled; that drive is to be tried.
void ReviewDisabledDevices(Group& group, const BbsTable& table) {
    for (uint16_t& device : group.devices) {
        if (Group::IsEnabled(device)) continue;
        if (group.bbsType == BBS_EMBED_NETWORK || !IsBbsDeviceDisabled(table, BbsIndexOf(device))) {
            device = BbsIndexOf(device);
        }
    }
    for (auto slot = group.devices.begin(); slot != group.devices.end(); ++slot) {
        const auto enabled = std::find_if(slot, group.devices.end(), Group::IsEnabled);
        if (enabled != group.devices.end()) std::iter_swap(slot, enabled);
    }
}

void NameMembers(BOOT_OPTION_ENTRY& option, std::span<const uint8_t> image, const BbsTable& table) {
    option.members.clear();
    const std::optional<Group> group = Group::Read(image, option.groupOffset);
    for (const uint16_t device : group->devices) {
        option.members.push_back({BbsIndexOf(device), LegacyDeviceName(table, BbsIndexOf(device))});
    }
}

// The edited value only marks the disabled positions; the stored one names their devices.
void NameDisabledDevices(Group& group, const BOOT_OPTION_ENTRY& option, const std::optional<BbsTable>& table,
                         ByteWriter& disabledPaths) {
    for (const LEGACY_GROUP_MEMBER& member : option.members) {
        if (std::ranges::count(group.devices, member.bbsIndex) != 0) continue;
        const auto slot = std::ranges::find(group.devices, gDisabledOrderMarker);
        if (slot != group.devices.end()) *slot = Group::kDisabled | member.bbsIndex;
        if (table) disabledPaths.Bytes(DevicePathBytes(table->PathOf(member.bbsIndex)));
    }
}

// Without every option the groups were found where they are stored, and the groups of the options that were not read
// are among them: each edited group goes back to its own place, and the others stay as they are, their disabled
// devices still listed.
EFI_STATUS EditInPlace(std::span<const uint8_t> stored, std::span<const LEGACY_GROUP_WALK::Placed> editedGroups,
                       const std::optional<BbsTable>& table, std::vector<uint8_t>& image, ByteWriter& disabledPaths) {
    if (!TryReserve(image, stored.size())) return EFI_OUT_OF_RESOURCES;
    image.assign(stored.begin(), stored.end());
    for (const auto& [offset, group] : editedGroups) {
        const std::optional<Group> there = Group::Read(image, offset);
        if (!there || there->bbsType != group.bbsType || there->Size() != group.Size()) return EFI_COMPROMISED_DATA;
        group.Write(image, offset);
    }
    for (const auto& [offset, group] : WalkLegacyGroups(stored).groups) {
        if (std::ranges::count(editedGroups, offset, &LEGACY_GROUP_WALK::Placed::offset) != 0) continue;
        for (const uint16_t device : group.devices) {
            const EFI_DEVICE_PATH_PROTOCOL* path = table ? table->PathOf(BbsIndexOf(device)) : nullptr;
            if (!Group::IsEnabled(device) && path) disabledPaths.Bytes(DevicePathBytes(path));
        }
    }
    return EFI_SUCCESS;
}

void AnnounceIfDifferent(const PoolBuffer& stored, std::span<const uint8_t> image) {
    if (!std::ranges::equal(stored, image)) SignalProtocolEvent(BootOrderChangedEventGuid);
}

}  // namespace

std::optional<Group> Group::Read(std::span<const uint8_t> image, size_t offset) {
    ByteReader in(image);
    in.Seek(offset);
    const uint32_t type = in.U32();
    const uint16_t length = in.U16();  // It counts itself.
    if (length < sizeof(length) || length % sizeof(uint16_t) != 0) return std::nullopt;
    const std::span<const uint8_t> devices = in.Bytes(length - sizeof(length));
    if (in.Overran()) return std::nullopt;
    return Group{type, OrderEntries(devices)};
}

bool Group::Write(std::span<uint8_t> image, size_t offset) const {
    if (offset > image.size() || Size() > image.size() - offset) return false;
    const auto length = static_cast<uint16_t>(Size() - sizeof(bbsType));
    uint8_t* out = image.data() + offset;
    out = std::ranges::copy(BytesOf(bbsType), out).out;
    out = std::ranges::copy(BytesOf(length), out).out;
    std::ranges::copy(BytesOfRange(devices), out);
    return true;
}

LEGACY_GROUP_WALK WalkLegacyGroups(std::span<const uint8_t> image) {
    LEGACY_GROUP_WALK walk;
    for (size_t offset = 0; offset < image.size();) {
        std::optional<Group> group = Group::Read(image, offset);
        if (!group) {
            walk.damaged = true;
            break;
        }
        const size_t size = group->Size();
        walk.groups.push_back({offset, std::move(*group)});
        offset += size;
    }
    return walk;
}

BOOT_OPTION_ENTRY* FindLegacyGroup(size_t index) {
    // As many as "LegacyDev" says: an option that found no group has no page.
    for (BOOT_OPTION_ENTRY& option : gBootOptions) {
        if (!option.members.empty() && index-- == 0) return &option;
    }
    return nullptr;
}

void SelectLegacyGroup(size_t index) {
    if (BOOT_OPTION_ENTRY* option = FindLegacyGroup(index)) gCurrentLegacyGroup = option;
}

std::u16string LegacyGroupDisplayName(const BOOT_OPTION_ENTRY& option) {
    if (option.members.empty()) return option.name;
    const std::optional<Group> group = Group::Read(GetVariableValue(kLegacyOrderVariable), option.groupOffset);
    if (!group || group->devices.empty()) return {};
    if (group->devices.front() == gDisabledOrderMarker) return SetupText(STR_DISABLED_IN_BBS_ORDER);
    const auto first = std::ranges::find(option.members, group->devices.front(), &LEGACY_GROUP_MEMBER::bbsIndex);
    return first == option.members.end() ? option.name : first->name;
}

void BuildLegacyGroups() {
    const std::optional<BbsTable> table = GetBbsTable();
    uint32_t attributes = 0;
    const PoolBuffer stored = ReadVariable(kLegacyDevOrder, LegacyDevOrderGuid, &attributes);
    const std::optional<std::vector<uint16_t>> storedOrder = StoredBootOrder();
    if (!table || stored.empty() || !storedOrder || storedOrder->empty()) return;
    const std::vector<uint16_t>& oldOrder = *storedOrder;
    // Without every option the new order and groups would lose the others for good. The options that were read then
    // find their groups where they are stored, as they are stored, and no order is written.
    const bool tableIsWhole = OptionTablesAreWhole();

    GroupList oldGroups(stored.Bytes());
    GroupLayout layout(stored.size());
    std::vector<uint16_t> newOrder;
    size_t groupsInPlace = 0;
    for (const uint16_t number : oldOrder) {
        BOOT_OPTION_ENTRY* option = FindBootOption(number);
        if (!option) continue;
        if (option->IsLegacy()) {
            auto placed = oldGroups.Take(*option, [&](const Group& g) { return MatchLegacyGroup(*option, g, *table); });
            if (!placed && oldGroups.damaged) return;
            if (!placed) continue;
            if (!tableIsWhole) {
                option->groupOffset = placed->offset;
                NameMembers(*option, stored.Bytes(), *table);
                ++groupsInPlace;
                continue;
            }
            ReviewDisabledDevices(placed->group, *table);
            layout.Append(*option, placed->group);
        }
        newOrder.push_back(number);
    }

    if (tableIsWhole) {
        layout.Commit();
        for (const uint16_t number : newOrder) {
            BOOT_OPTION_ENTRY& option = *FindBootOption(number);
            if (option.IsLegacy()) NameMembers(option, layout.Image(), *table);
        }
        WriteVariable(kLegacyDevOrder, LegacyDevOrderGuid, attributes, layout.UsedPart());
        WriteVariable(u"BootOrder", EFI_GLOBAL_VARIABLE, kVariableNvBsRt, BytesOfRange(newOrder));
        groupsInPlace = layout.GroupCount();
    }
    WriteVariableAs(u"LegacyDev", LegacyDevOrderGuid, kVariableBs, static_cast<uint16_t>(groupsInPlace));
    WriteVariableAs(u"LegacyGroup", LegacyDevOrderGuid, kVariableBs, uint16_t{0});
}

void SyncLegacyDevOrder(VARIABLE_CACHE_ENTRY& working, std::span<const uint8_t> source) {
    const std::optional<std::vector<uint16_t>> stored = StoredBootOrder();
    if (!GetBbsTable() || !stored || stored->empty()) return;
    const std::vector<uint16_t>& order = *stored;

    GroupList groups(source);
    GroupLayout layout(source.size());
    // Whether or not the groups could all be placed, others hear when the order differs from the stored one.
    const auto announce = [&layout] {
        if (const PoolBuffer stored = ReadVariable(kLegacyDevOrder, LegacyDevOrderGuid)) {
            AnnounceIfDifferent(stored, layout.UsedPart());
        }
    };
    for (const uint16_t number : order) {
        BOOT_OPTION_ENTRY* option = FindBootOption(number);
        if (!option) return announce();
        if (option->members.empty()) continue;
        // Defaults that were made for another set of drives would lose devices, so they are not taken.
        std::optional<LEGACY_GROUP_WALK::Placed> placed = groups.Take(*option, [option](const Group& candidate) {
            return candidate.devices.size() == option->members.size() &&
                   std::ranges::count(candidate.devices, option->members.front().bbsIndex, BbsIndexOf) != 0;
        });
        if (!placed) return announce();
        Group& group = placed->group;
        std::ranges::replace_if(
            group.devices, [](uint16_t device) { return !Group::IsEnabled(device); }, gDisabledOrderMarker);
        if (!layout.Append(*option, group)) return announce();
    }
    if (working.Assign(layout.UsedPart())) layout.Commit();
    announce();
}

EFI_STATUS SaveLegacyDevOrder(VARIABLE_CACHE_ENTRY& working) {
    const std::optional<BbsTable> table = GetBbsTable();
    GroupLayout edited(working.Size());
    GroupLayout toStore(working.Size());
    ByteWriter disabledPaths;
    const std::optional<std::vector<uint16_t>> order = StoredBootOrder();
    // Without the order the groups cannot be placed; with no groups there is nothing to save.
    if (!order) {
        const bool hasGroups =
            std::ranges::any_of(gBootOptions, [](const BOOT_OPTION_ENTRY& option) { return !option.members.empty(); });
        return hasGroups ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
    }
    std::vector<LEGACY_GROUP_WALK::Placed> editedInPlace;
    for (const uint16_t number : *order) {
        BOOT_OPTION_ENTRY* option = FindBootOption(number);
        if (!option || option->members.empty()) continue;
        std::optional<Group> group = Group::Read(working.Bytes(), option->groupOffset);
        if (!group || !edited.Append(*option, *group)) return EFI_COMPROMISED_DATA;
        NameDisabledDevices(*group, *option, table, disabledPaths);
        toStore.Append(*option, *group);
        if (!TryAppend(editedInPlace, LEGACY_GROUP_WALK::Placed{option->groupOffset, *group})) {
            return EFI_OUT_OF_RESOURCES;
        }
    }
    if (toStore.GroupCount() == 0) return EFI_SUCCESS;

    uint32_t attributes = 0;
    const std::optional<PoolBuffer> stored = TryReadVariable(kLegacyDevOrder, LegacyDevOrderGuid, &attributes);
    const bool tableIsWhole = OptionTablesAreWhole();
    std::vector<uint8_t> image;
    if (tableIsWhole && TryReserve(image, toStore.UsedPart().size())) {
        image.assign(toStore.UsedPart().begin(), toStore.UsedPart().end());
    } else if (tableIsWhole || !stored) {
        return EFI_OUT_OF_RESOURCES;
    } else if (const EFI_STATUS status = EditInPlace(stored->Bytes(), editedInPlace, table, image, disabledPaths);
               EFI_ERROR(status)) {
        return status;
    }
    // The disabled devices' paths are written after the groups: without all of them neither is.
    if (disabledPaths.Failed()) return EFI_OUT_OF_RESOURCES;
    if (!stored || !std::ranges::equal(stored->Bytes(), image)) SignalProtocolEvent(BootOrderChangedEventGuid);
    const bool wasStored = stored && !stored->empty();
    EFI_STATUS status =
        WriteVariable(kLegacyDevOrder, LegacyDevOrderGuid, wasStored ? attributes : kVariableNvBsRt, image);
    if (EFI_ERROR(status)) return status;
    // A partial table left the groups where they are stored, and the working value with them.
    if (tableIsWhole) {
        std::ranges::copy(edited.Image(), working.Bytes().begin());
        edited.Commit();
    }

    status = WriteVariable(kDisabledDevs, DisabledDevsGuid, kVariableNvBs, disabledPaths.Written());
    return status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
}

std::vector<uint8_t> SetLegacyGroupEntry(uint16_t device, size_t offset) {
    if (!gCurrentLegacyGroup) return {};
    std::vector<uint8_t> image = GetCachedVariable(kLegacyOrderVariable);
    const size_t groupOffset = gCurrentLegacyGroup->groupOffset;
    std::optional<Group> group = Group::Read(image, groupOffset);
    const size_t firstSlot = groupOffset + Group::kHeaderSize;
    if (!group || offset < firstSlot || offset >= groupOffset + group->Size()) return {};
    ChangeOrderEntry(group->devices, (offset - firstSlot) / sizeof(uint16_t), device, gDisabledOrderMarker);
    group->Write(image, groupOffset);
    return image;
}
