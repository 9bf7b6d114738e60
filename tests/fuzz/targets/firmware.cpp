// Firmware images that nobody has vouched for yet: volumes, files and sections, and the LZMA streams inside them.
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/lzma.h"
#include "platform/uefi/private/flash.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/firmware_images.h"
#include "update/image/preparation.h"
#include "update/image/section_walk.h"

namespace {

using fuzz::Bytes;

// The two differ only in their first field. Seeds put the code under kWanted and use kOther for
// files that a search has to pass over or look inside.
constexpr EFI_GUID kWanted{7}, kOther{8};

// fuzz::PowerOn calls this after the machine is up, so the installation is done once and serves
// all the inputs that follow.
void PrepareFirmwareImage(sim::Machine&) { sim::InstallDecompress(); }

// The same bytes go through three searches, two for kWanted and one that names no file. What they
// find is dropped, since RunInput only asks whether the machine halted.
void RunFirmwareImage(sim::Machine&, std::span<const uint8_t> input) {
    ImagePart part;
    FindFfsFile(input, kWanted, part);
    FindSection(input, &kWanted, EFI_SECTION_PE32, part);
    FindSection(input, nullptr, EFI_SECTION_RAW, part);
}

Bytes Code() { return sim::Section(EFI_SECTION_PE32, {'c', 'o', 'd', 'e', '!'}); }

std::vector<Bytes> FirmwareImageSeeds() {
    const Bytes raw = sim::Section(EFI_SECTION_RAW, {1, 2, 3});
    const Bytes nested = sim::FirmwareVolume({sim::FirmwareFile(kWanted, EFI_FV_FILETYPE_DRIVER, {Code()})});
    // In turn: the code behind another file and another section, the code inside an LZMA section,
    // the wanted file in a volume nested in another file, that volume as an update file, and a
    // bare section with no volume around it.
    return {
        sim::FirmwareVolume({sim::FirmwareFile(kOther, EFI_FV_FILETYPE_RAW, {raw}),
                             sim::FirmwareFile(kWanted, EFI_FV_FILETYPE_DRIVER, {raw, Code()})}),
        sim::FirmwareVolume({sim::FirmwareFile(kWanted, EFI_FV_FILETYPE_DRIVER, {sim::LzmaSection(Code())})}),
        sim::FirmwareVolume({sim::FirmwareFile(kOther, EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE,
                                               {sim::Section(EFI_SECTION_FIRMWARE_VOLUME_IMAGE, nested)})}),
        sim::UpdateFile(nested, "M"),
        raw,
    };
}

const fuzz::Registration firmwareImage({"firmware_image", sim::Boot::FirmwareOnly, RunFirmwareImage, FirmwareImageSeeds,
                                        PrepareFirmwareImage});

// Each part is a capsule that the boot finds in its hand-off blocks; the update is taken from the first whole one.
void RunCapsules(sim::Machine& machine, std::span<const uint8_t> input) {
    // The machine is shared by all inputs, so the capsules of the last one must go first, or they
    // could be found in place of this input's. The blocks are handed over only once every capsule
    // is in.
    machine.tables.ClearHobs();
    for (const std::span<const uint8_t> capsule : fuzz::SplitParts(input)) {
        machine.tables.AddCapsule(Bytes(capsule.begin(), capsule.end()));
    }
    machine.tables.HandOverHobs();
    const std::span<const uint8_t> file = FindUpdateCapsule();
    if (!file.empty()) StartCapsuleFlashDriver(file);
}

std::vector<Bytes> CapsuleSeeds() {
    const Bytes file = sim::UpdateFile(
        sim::FirmwareVolume({sim::FirmwareFile(FlashDriverFileGuid, EFI_FV_FILETYPE_DRIVER, {Code()})}), "M");
    // Only the GUID and the header size are given, so the header's other fields are zero.
    const Bytes wrapped =
        ByteWriter().Write(EFI_CAPSULE_HEADER{DefaultUpdateCapsuleGuid, sizeof(EFI_CAPSULE_HEADER)}).Bytes(file).Take();
    // The last two seeds put something unusable first, two stray bytes or the file without its
    // last byte, so that the search has to go on to the second capsule.
    return {fuzz::JoinParts({file}), fuzz::JoinParts({{1, 2}, wrapped}),
            fuzz::JoinParts({Bytes(file.begin(), file.end() - 1), file})};
}

const fuzz::Registration capsule({"capsule", sim::Boot::FirmwareOnly, RunCapsules, CapsuleSeeds});

void RunLzma(sim::Machine&, std::span<const uint8_t> input) {
    PoolBuffer unpacked;
    LzmaDecompress(input, unpacked);
}

std::vector<Bytes> LzmaSeeds() {
    Bytes text;
    // Every 7th byte is the low byte of i * 31, such as 217 at 7, and the rest cycle through a to
    // e, so the text has both repeats and breaks.
    for (int i = 0; i < 3000; ++i) text.push_back(static_cast<uint8_t>(i % 7 == 0 ? i * 31 : 'a' + i % 5));
    // The second stream changes the LZMA literal and position bits, which alter how the decoder
    // picks its probabilities, and the third unpacks to nothing.
    return {sim::LzmaCompress(text), sim::LzmaCompress(text, "--lzma1=lc=0,lp=2,pb=0"), sim::LzmaCompress({})};
}

const fuzz::Registration lzma({"lzma", sim::Boot::FirmwareOnly, RunLzma, LzmaSeeds});

}  // namespace
