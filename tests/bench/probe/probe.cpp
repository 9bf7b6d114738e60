// A driver that stands between the unchanged setup driver and its keyboard and screen. From the POST wait on, it
// stops the machine at a keyboard poll, reports what was drawn and carries out the benchmark's next command.
#include <utility>

#include "platform/build_settings.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/key_code_input.h"
#include "platform/uefi/private/network_stack.h"
#include "platform/uefi/private/phase_trace.h"
#include "platform/uefi/private/setup_variable.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "tests/bench/probe/host_link.h"
#include "tests/bench/probe/large_form_set.h"
#include "tests/bench/probe/memory_watch.h"
#include "update/net/download.h"

namespace {

// One pass of the main loop may lay out what the next one paints.
constexpr uint32_t kQuietPollsWhenFinished = 2;
constexpr uint32_t kQuietPollsWithoutEffect = 50;

// From one command to the next.
struct Step {
    Report report;
    uint32_t wantedPolls;
    uint32_t polls;
    uint32_t quietPolls;  // Since the last blit.

    bool IsOver() const {
        if (wantedPolls != 0) return polls >= wantedPolls;
        return quietPolls > (report.blits != 0 ? kQuietPollsWhenFinished : kQuietPollsWithoutEffect);
    }
};

Step gStep{.wantedPolls = 1};
decltype(EFI_GRAPHICS_OUTPUT_PROTOCOL::Blt) gBlt;
bool gTracingPhases;

void MarkPhase(const char* phase, bool begins) {
    if (gTracingPhases) ReportPhase(phase, begins);
}

PhaseTraceProtocol gPhaseTrace{MarkPhase};

EFI_STATUS SetLanguage(uint16_t language) {
    const std::string_view code = language == 1 ? "ja-JP" : "en-US";
    return WriteVariable(u"PlatformLang", EFI_GLOBAL_VARIABLE, kVariableNvBsRt,
                         {reinterpret_cast<const uint8_t*>(code.data()), code.size() + 1});
}

template <typename Record, typename Edit>
EFI_STATUS EditVariable(Edit edit) {
    uint32_t attributes;
    std::optional<Record> record = ReadVariableAs<Record>(Record::kName, Record::kGuid, &attributes);
    if (!record) return EFI_NOT_FOUND;
    edit(*record);
    return WriteVariableAs(Record::kName, Record::kGuid, attributes, *record);
}

EFI_STATUS Configure(bool easyMode) {
    const EFI_STATUS status = EditVariable<NETWORK_STACK_SETTINGS>([](auto& network) { network.enabled = 1; });
    if (EFI_ERROR(status)) return status;
    return EditVariable<SETUP_DATA>([=](SETUP_DATA& setup) {
        setup.startInEasyMode = easyMode;
        setup.slideInDisabled = 1;
        // Or the flash utility asks to switch the network on, which resets the machine.
        setup.networkRomPolicy = kRomPolicyUefi;
    });
}

EFI_STATUS Download(uint16_t number) {
    auto* client = LocateProtocol<QuorDownloadProtocol>();
    if (!client) return EFI_NOT_STARTED;
    const std::string path = FormatAscii("/%d.zip", number);
    uint8_t* image;
    size_t size;
    const EFI_STATUS status = client->Download_File(client, kUpdateHost, path.c_str(), true, false, &image, &size);
    // The archive holds one file of `number` megabytes.
    constexpr size_t kMegabyte = 1024 * 1024;
    return !EFI_ERROR(status) && size != number * kMegabyte ? EFI_BAD_BUFFER_SIZE : status;
}

EFI_STATUS Perform(const Command& command) {
    switch (command.operation) {
    case Operation::kConfigure: return Configure(command.number == 1);
    case Operation::kWatchMemory: WatchAllocations(); return EFI_SUCCESS;
    case Operation::kPublish: return PublishLargeFormSet(command.number);
    case Operation::kDownload: return Download(command.number);
    case Operation::kTracePhases: gTracingPhases = command.number == 1; return EFI_SUCCESS;
    case Operation::kLanguage: return SetLanguage(command.number);
    default: return EFI_UNSUPPORTED;
    }
}

Command AwaitKey() {
    for (;;) {
        gStep.report.bytesInUse = BytesInUse();
        gStep.report.peakBytes = PeakBytes();
        const Command command = Exchange(gStep.report);
        gStep = {};
        if (command.operation == Operation::kPress) return command;
        gStep.report.status = Perform(command);
    }
}

EFI_STATUS ReadKey(KeyCodeInputProtocol*, KEY_RECORD* key) {
    ++gStep.polls;
    ++gStep.quietPolls;
    if (!gStep.IsOver()) return EFI_NOT_READY;
    const Command command = AwaitKey();
    gStep.wantedPolls = command.number;
    *key = {command.scanCode, command.character};
    return command.scanCode != SCAN_NULL || command.character != 0 ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS Blt(EFI_GRAPHICS_OUTPUT_PROTOCOL* self, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer,
               EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t sourceX, size_t sourceY, size_t x, size_t y,
               size_t width, size_t height, size_t delta) {
    ++gStep.report.blits;
    gStep.report.blittedPixels += static_cast<uint32_t>(width * height);
    gStep.quietPolls = 0;
    return gBlt(self, buffer, operation, sourceX, sourceY, x, y, width, height, delta);
}

void TakeOver(EFI_EVENT, void*) {
    if (gBlt) return;
    gBlt = std::exchange(LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>()->Blt, Blt);
    LocateProtocol<KeyCodeInputProtocol>()->ReadKey = ReadKey;
}

}  // namespace

EFI_STATUS ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
    OpenHostLink();
    SetMemoryBaseline();
    if (const EFI_STATUS status = InstallProtocol(&gPhaseTrace); EFI_ERROR(status)) return status;
    return NotifyOnProtocol(PostKeyWaitStartEventGuid, TakeOver);
}
