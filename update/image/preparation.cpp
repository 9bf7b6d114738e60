#include "update/image/preparation.h"

#include "platform/runtime/hob.h"
#include "platform/runtime/variables.h"
#include "update/image/section_walk.h"

namespace {

using Bytes = std::span<const uint8_t>;

// Both give nothing for a header that points past the end.
Bytes WithoutCapsuleHeader(Bytes capsule, const EFI_GUID& capsuleGuid) {
    ByteReader in(capsule);
    if (in.Guid() != capsuleGuid) return capsule;
    in.Seek(in.U32());
    return in.Rest();
}

// The flash driver is handed the file alone and takes its length from the header, so a file that declares more bytes
// than it holds would have the driver read past its end.
bool DeclaresMoreThanItHolds(Bytes file) {
    ByteReader in(file);
    const auto header = in.Read<FLASH_IMAGE_HEADER>();
    return !in.Overran() && header.guid == FwImageCapsuleGuid && header.fileSize > file.size();
}

Bytes WithoutImageHeader(Bytes file) {
    ByteReader in(file);
    const auto header = in.Read<FLASH_IMAGE_HEADER>();
    if (header.guid != FwImageCapsuleGuid || header.fileSize != static_cast<uint32_t>(file.size())) return file;
    in.Seek(header.imageOffset);
    return in.Rest();
}

void RemoveFlashInterfaces() {
    for (const EFI_HANDLE handle : HandlesWith(FlashProtocol::kGuid)) {
        gBS->UninstallProtocolInterface(handle, &FlashProtocol::kGuid, HandleProtocol<FlashProtocol>(handle));
    }
}

}  // namespace

Bytes FindUpdateCapsule() {
    const EFI_GUID capsuleGuid =
        ReadVariableAs<EFI_GUID>(u"FwUpdCapGuid", FwUpdCapVariableGuid).value_or(DefaultUpdateCapsuleGuid);
    for (const EFI_HOB_GENERIC_HEADER* hob = GetHobList(); !EFI_ERROR(GetNextCapsuleHob(&hob));) {
        const auto capsule = ByteReader(hob, hob->HobLength).Read<EFI_HOB_UEFI_CAPSULE>();
        const Bytes file =
            WithoutCapsuleHeader({reinterpret_cast<const uint8_t*>(capsule.BaseAddress), capsule.Length}, capsuleGuid);
        const auto header = ByteReader(file).Read<FLASH_IMAGE_HEADER>();
        if (header.guid == FwImageCapsuleGuid && header.fileSize <= file.size()) return file;
    }
    return {};
}

EFI_STATUS StartCapsuleFlashDriver(Bytes file) {
    if (DeclaresMoreThanItHolds(file)) return EFI_BAD_BUFFER_SIZE;
    ImagePart code;
    EFI_STATUS status = FindSection(WithoutImageHeader(file), &FlashDriverFileGuid, EFI_SECTION_PE32, code);
    if (EFI_ERROR(status)) return status;
    RemoveFlashInterfaces();

    // LoadImage applies the platform's signature policy.
    EFI_HANDLE driver = nullptr;
    status = gBS->LoadImage(false, gImageHandle, nullptr, code.body.data(), code.body.size(), &driver);
    // With this status the image is loaded, but must never start.
    if (status == EFI_SECURITY_VIOLATION && driver) gBS->UnloadImage(driver);
    return EFI_ERROR(status) ? status : gBS->StartImage(driver, nullptr, nullptr);
}

EFI_STATUS VerifyFlashImage(const void* file, EFI_STATUS locateStatus, const FlashProtocol* flash) {
    if (EFI_ERROR(locateStatus)) return locateStatus;
    *flash->info->options = kFlashOptions;
    return flash->Check(
               file, [] {}, kFlashMode) == 0
               ? locateStatus
               : EFI_UNSUPPORTED;
}
