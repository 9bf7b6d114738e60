#include "engine/core/setup_image.h"

#include "engine/core/forms/table_editing.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/special_control.h"
#include "platform/uefi/protocols/firmware_volume.h"
#include "platform/uefi/protocols/loaded_image.h"

SETUP_DATA_HEADER gSetupHeader;
SETUP_SCREEN_INFO gScreenInfo;
std::vector<CompiledPage> gCompiledPageList;
std::span<const uint8_t> gCompiledControls;
std::vector<VARIABLE_INFO> gCompiledVariableList;
std::vector<FORMSET_INFO> gCompiledFormSetList;
std::vector<uint32_t> gFormSetPackageLengths;
std::vector<const SPECIAL_CONTROL*> gSpecialControls;

namespace {

constexpr size_t kPackageLengthEntrySize = 8;

// The section's data: its subtype GUID, then the image.
PoolBuffer gSetupSection;

std::vector<uint32_t> ReadOffsets(ByteReader& in, uint32_t count) {
    std::vector<uint32_t> offsets;
    while (offsets.size() < count && !in.Overran()) offsets.push_back(in.U32());
    return offsets;
}

std::vector<uint32_t> ReadOffsetList(ByteReader& in, size_t position) {
    in.Seek(position);
    return ReadOffsets(in, in.U32());
}

template <typename T>
T ReadAt(ByteReader& in, size_t position) {
    in.Seek(position);
    return in.Read<T>();
}

void ReadPages(ByteReader& in) {
    gCompiledPageList.clear();
    for (const uint32_t offset : ReadOffsetList(in, gSetupHeader.pageListOffset)) {
        auto page = ReadAt<PAGE_INFO>(in, offset);
        page.hiiHandle = nullptr;
        page.pageIndex = static_cast<uint16_t>(gCompiledPageList.size());
        gCompiledPageList.push_back({page, ReadOffsets(in, page.controlCount)});
    }
}

void ReadVariables(ByteReader& in) {
    const size_t list = gSetupHeader.variableListOffset;
    gCompiledVariableList.clear();
    for (const uint32_t offset : ReadOffsetList(in, list)) {
        gCompiledVariableList.push_back(ReadAt<VARIABLE_INFO>(in, list + offset));
        gCompiledVariableList.back().name[kVariableNameLength - 1] = 0;
    }
}

void ReadFormSets(ByteReader& in) {
    const size_t list = gSetupHeader.formSetListOffset;
    const std::vector<uint32_t> offsets = ReadOffsetList(in, list);
    gCompiledFormSetList.clear();
    for (size_t index = 0; index < offsets.size(); ++index) {
        gCompiledFormSetList.push_back(ReadAt<FORMSET_INFO>(in, list + offsets.front() + index * sizeof(FORMSET_INFO)));
    }

    gFormSetPackageLengths.clear();
    for (size_t entry = gSetupHeader.packageLengthsOffset;
         entry + kPackageLengthEntrySize <= gSetupHeader.specialControlListOffset && !in.Overran();
         entry += kPackageLengthEntrySize) {
        gFormSetPackageLengths.push_back(ReadAt<uint32_t>(in, entry));
    }
}

// The records are used where they lie, because their path lists follow them.
bool ReadSpecialControls(ByteReader& in, std::span<const uint8_t> image) {
    const size_t list = gSetupHeader.specialControlListOffset;
    gSpecialControls.clear();
    for (const uint32_t offset : ReadOffsetList(in, list)) {
        if ((ReadAt<SPECIAL_CONTROL>(in, list + offset).flags & kSpecialLaunchPath) != 0) in.Utf16Characters();
        if (in.Overran() || (list + offset) % alignof(SPECIAL_CONTROL) != 0) return false;
        gSpecialControls.push_back(reinterpret_cast<const SPECIAL_CONTROL*>(&image[list + offset]));
    }
    return true;
}

bool IsWholePage(const CompiledPage& page) {
    for (const uint32_t offset : page.controlOffsets) {
        if (CompiledControlRecord(offset).empty()) return false;
    }
    return page.info.formSetIndex < gCompiledFormSetList.size();
}

bool ReadTables(std::span<const uint8_t> image) {
    ByteReader in(image);
    gSetupHeader = in.Read<SETUP_DATA_HEADER>();
    gScreenInfo = ReadAt<SETUP_SCREEN_INFO>(in, gSetupHeader.screenInfoOffset);
    in.Seek(gSetupHeader.controlAreaOffset);
    gCompiledControls = in.Rest();
    ReadPages(in);
    ReadVariables(in);
    ReadFormSets(in);
    if (!ReadSpecialControls(in, image) || in.Overran()) return false;

    for (const CompiledPage& page : gCompiledPageList) {
        if (!IsWholePage(page)) return false;
    }
    return !gCompiledPageList.empty();
}

}  // namespace

EFI_STATUS LoadSetupDataImage(EFI_HANDLE image) {
    EFI_LOADED_IMAGE_PROTOCOL* loaded = nullptr;
    if (const EFI_STATUS status = HandleProtocol(image, &loaded); EFI_ERROR(status)) return status;
    EFI_FIRMWARE_VOLUME2_PROTOCOL* volume = nullptr;
    if (const EFI_STATUS status = HandleProtocol(loaded->DeviceHandle, &volume); EFI_ERROR(status)) return status;
    const auto node = FindDevicePathNode<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(loaded->FilePath);
    if (!node) return EFI_NOT_FOUND;
    const EFI_GUID file = node->FvFileName;

    for (size_t instance = 0;; ++instance) {
        void* data = nullptr;
        size_t size = 0;
        uint32_t authentication = 0;
        const EFI_STATUS status = volume->ReadSection(volume, &file, EFI_SECTION_FREEFORM_SUBTYPE_GUID, instance, &data,
                                                      &size, &authentication);
        if (EFI_ERROR(status)) return status;
        PoolBuffer section = PoolBuffer::Adopt(data, size);
        if (ByteReader(section.Bytes()).Guid() == SetupDataSectionGuid) {
            gSetupSection = std::move(section);
            return EFI_SUCCESS;
        }
    }
}

EFI_STATUS IndexSetupData() {
    if (gSetupSection.empty()) return EFI_NOT_READY;
    if (!ReadTables(gSetupSection.Bytes().subspan(sizeof(EFI_GUID)))) {
        gCompiledPageList.clear();
        gCompiledVariableList.clear();
        return EFI_VOLUME_CORRUPTED;
    }
    return UseCompiledTables() ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

std::span<const uint8_t> CompiledControlRecord(uint32_t offset) {
    ByteReader in(gCompiledControls);
    const auto head = ReadAt<CONTROL_INFO>(in, offset);
    if (head.defaultWidth > head.recordDefaultWidth) return {};
    in.Seek(offset);
    return in.Bytes(head.ImageRecordSize());
}
