/*
 * Builds firmware volumes, update files and capsules byte by byte and checks that the code under
 * update/image finds what is inside them or answers with the right status. Small builders nest a
 * five-byte code body in sections, files and volumes, and Patched then spoils one field of a good
 * image. The tests go from the search for a single section, through starting the flash driver held
 * in an update file, to picking that file out of several capsules.
 */
#include "board/flash/flash_driver.h"
#include "platform/runtime/byte_writer.h"
#include "platform/uefi/protocols/section_extraction.h"
#include "tests/sim/firmware_images.h"
#include "tests/sim/machine.h"
#include "update/image/preparation.h"
#include "update/image/section_walk.h"

namespace {

using namespace sim;

constexpr EFI_GUID kWanted{7}, kOther{8}, kWrapping{9};
const Bytes kCode = {'c', 'o', 'd', 'e', '!'};

Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Overwrites as many bytes as T has, so callers spell the type out: uint16_t{0} clears two bytes,
// uint64_t{0} eight. Nothing grows here, so offset plus that width must lie within the bytes.
template <typename T>
Bytes Patched(Bytes bytes, size_t offset, T value) {
    std::ranges::copy(BytesOf(value), bytes.begin() + offset);
    return bytes;
}

Bytes Code() { return Section(EFI_SECTION_PE32, kCode); }

Bytes VolumeWith(const std::vector<Bytes>& sections, EFI_FV_FILETYPE type = EFI_FV_FILETYPE_DRIVER) {
    return FirmwareVolume({FirmwareFile(kWanted, type, sections)});
}

class ImageTest : public MachineTest {
protected:
    ImageTest() {
        machine.PowerOn(Boot::FirmwareOnly);
        InstallDecompress();
    }

    static bool Finds(const Bytes& image) {
        ImagePart part;
        return !EFI_ERROR(FindSection(image, &kWanted, EFI_SECTION_PE32, part)) && std::ranges::equal(part.body, kCode);
    }
};

TEST_F(ImageTest, FindsTheCodeHoweverItIsWrapped) {
    // Four bytes of common header, a 16-byte GUID and two 16-bit fields make 24, where the wrapped
    // section starts.
    static constexpr size_t kGuidedHeader = 24;
    static const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL extractor = {
        [](auto*, const void* section, void** output, size_t* size, uint32_t*) {
            *size = Code().size();
            *output = PoolBuffer::Copy({static_cast<const uint8_t*>(section) + kGuidedHeader, *size}).Release();
            return EFI_SUCCESS;
        }};
    // The extractor is found by the section's own GUID. None is installed for kOther, so a section
    // of that kind has to be stepped over.
    machine.handles.Install(kWrapping, &extractor);
    const auto guided = [](const EFI_GUID& kind) {
        return Section(EFI_SECTION_GUID_DEFINED,
                       ByteWriter().Guid(kind).U16(kGuidedHeader).U16(1).Bytes(Code()).Take());
    };
    const Bytes code = Code();
    const Bytes unrelated =
        FirmwareVolume({FirmwareFile(kOther, EFI_FV_FILETYPE_DRIVER, {Section(EFI_SECTION_PE32, {1})})});

    // The long header fills the 24-bit size with ones, so the real size, 8 + 5 = 13, comes from
    // the 32 bits after it. The standard compression case stores the code section backwards, so a
    // match proves that it was unpacked.
    const std::pair<const char*, Bytes> images[] = {
        {"after other sections",
         VolumeWith({Section(EFI_SECTION_RAW, {1}), guided(kOther), CompressionSection(2, {}), code})},
        {"at 4 KB, behind another volume", Bytes(4096) + unrelated + VolumeWith({code})},
        {"long header", VolumeWith({ByteWriter().U32(0x10FFFFFF).U32(8 + kCode.size()).Bytes(kCode).Take()})},
        {"stored", VolumeWith({CompressionSection(0, code)})},
        {"standard compression", VolumeWith({CompressionSection(1, {code.rbegin(), code.rend()})})},
        {"GUID-defined", VolumeWith({guided(kWrapping)})},
        {"LZMA in a packed volume",
         FirmwareVolume({FirmwareFile(
             kOther, EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE,
             {LzmaSection(Section(EFI_SECTION_FIRMWARE_VOLUME_IMAGE, VolumeWith({LzmaSection(code)})))})})},
    };
    // Taken after the images are built, so a difference can come only from buffers that the
    // searches did not free.
    const size_t before = machine.pool.BytesInUse();
    for (const auto& [name, image] : images) EXPECT_TRUE(Finds(image)) << name;
    EXPECT_EQ(machine.pool.BytesInUse(), before);
}

TEST_F(ImageTest, TrustsNoSize) {
    // The first file starts at 72 and its header takes 24 bytes, so the size of its first section
    // is at 96.
    constexpr size_t kVolumeLength = 32, kExtension = 52, kFileSize = 72 + 20, kFileState = 72 + 23,
                     kSectionSize = 72 + 24;
    const Bytes good = VolumeWith({Code()});
    Bytes bottomless = Code();
    // Compression type 0 keeps its content as it is, so 3000 levels stay small in bytes while a
    // search without a depth limit would recurse through them all.
    for (int level = 0; level < 3000; ++level) bottomless = CompressionSection(0, bottomless);

    // The code section is 4 + 5 = 9 bytes long, so a size of 10 is one byte too many.
    const std::pair<const char*, Bytes> images[] = {
        {"not at a multiple of 4 KB", Bytes(2048) + good},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
        {"volume of size 0", Patched(good, kVolumeLength, uint64_t{0})},
        {"extended header outside", Patched(good, kExtension, uint16_t{4090})},
        {"file of size 0", Patched(good, kFileSize, uint16_t{0})},
        {"file larger than its volume", Patched(good, kFileSize, uint16_t{5000})},
        {"erased file", Patched(good, kFileState, uint8_t{0xFF})},
        {"raw file", VolumeWith({Code()}, EFI_FV_FILETYPE_RAW)},
        {"section of size 0", Patched(good, kSectionSize, uint16_t{0})},
        {"section larger than its file", Patched(good, kSectionSize, uint16_t{10})},
        {"compression header cut", VolumeWith({Section(EFI_SECTION_COMPRESSION, {0, 0})})},
        {"nested without end", VolumeWith({bottomless})},
    };
    for (const auto& [name, image] : images) {
        ImagePart part;
        EXPECT_EQ(FindSection(image, &kWanted, EFI_SECTION_PE32, part), EFI_NOT_FOUND) << name;
    }
}

TEST_F(ImageTest, TheImagesDriverReplacesTheInstalledOneUnlessThePlatformRefusesIt) {
    static FlashProtocol running, fromImage;
    machine.handles.Install(&running);
    const Bytes file = UpdateFile(
        VolumeWithFlashDriver(machine.images.Define("flash", [](auto...) { return InstallProtocol(&fromImage); })),
        "M");

    EXPECT_EQ(StartCapsuleFlashDriver(Patched(file, offsetof(FLASH_IMAGE_HEADER, imageOffset), uint16_t{0xFFFF})),
              EFI_NOT_FOUND);
    EXPECT_EQ(LocateProtocol<FlashProtocol>(), &running);

    // The driver would take the declared size for the length of what it is given.
    const size_t loaded = machine.images.LoadedCount();
    const auto declared = static_cast<uint32_t>(file.size());
    // One byte too many is the nearest wrong size, and UINT32_MAX catches a sum that wraps.
    for (const Bytes& longer : {Patched(file, offsetof(FLASH_IMAGE_HEADER, fileSize), declared + 1),
                                Patched(file, offsetof(FLASH_IMAGE_HEADER, fileSize), UINT32_MAX)}) {
        EXPECT_EQ(StartCapsuleFlashDriver(longer), EFI_BAD_BUFFER_SIZE);
    }
    EXPECT_EQ(machine.images.LoadedCount(), loaded);
    EXPECT_EQ(LocateProtocol<FlashProtocol>(), &running);

    machine.images.Refuse("flash");
    EXPECT_EQ(StartCapsuleFlashDriver(file), EFI_SECURITY_VIOLATION);
    EXPECT_TRUE(machine.images.started.empty());
    // UEFI may report a security violation and still keep the image loaded, so an unchanged count
    // shows that it was unloaded.
    EXPECT_EQ(machine.images.LoadedCount(), loaded);
    EXPECT_EQ(VerifyFlashImage(file.data(), EFI_NOT_FOUND, nullptr), EFI_NOT_FOUND);

    machine.images.StopRefusing();
    EXPECT_EQ(StartCapsuleFlashDriver(file), EFI_SUCCESS);
    EXPECT_EQ(LocateProtocol<FlashProtocol>(), &fromImage);
}

TEST_F(ImageTest, TakesTheFirstCapsuleThatHoldsAWholeUpdateFile) {
    const Bytes first = UpdateFile(FirmwareVolume({}), "first"), second = UpdateFile(FirmwareVolume({}), "second");
    const auto wrapped = [](const Bytes& file, uint32_t headerSize) {
        // The header fields not named here are zero, so the search cannot be relying on the
        // capsule's image size.
        return ByteWriter().Write(EFI_CAPSULE_HEADER{DefaultUpdateCapsuleGuid, headerSize}).Bytes(file).Take();
    };
    // The first three are too short, claim a header longer than the capsule, and lack the file's
    // last byte.
    for (const Bytes& capsule : {Bytes{1, 2}, wrapped(second, 100'000), Bytes(second.begin(), second.end() - 1),
                                 wrapped(first, sizeof(EFI_CAPSULE_HEADER)), second}) {
        machine.tables.AddCapsule(capsule);
    }
    machine.PowerOn(Boot::FirmwareOnly);
    EXPECT_TRUE(std::ranges::equal(FindUpdateCapsule(), first));
    // With another GUID expected, the wrapper around the first file no longer counts, and the bare
    // file at the end is next.
    machine.SetVariable(u"FwUpdCapGuid", FwUpdCapVariableGuid, kOther, kVariableNvBs);
    EXPECT_TRUE(std::ranges::equal(FindUpdateCapsule(), second));
}

}  // namespace
