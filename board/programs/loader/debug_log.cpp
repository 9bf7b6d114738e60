#include "board/programs/loader/host_firmware.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/status_code.h"

namespace {

constexpr uint16_t kDebugConsolePort = 0xE9;

void Log(std::string_view text) {
    for (const char character : text) IoWrite8(kDebugConsolePort, character);
}

EFI_STATUS Report(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*, const EFI_STATUS_CODE_DATA* data) {
    const uint32_t kind = type & EFI_STATUS_CODE_TYPE_MASK;
    if (kind == EFI_DEBUG_CODE) {
        const auto* report = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data);
        if (data && data->Type == report->kGuid && report->StringType == report->kAscii) Log(report->Ascii);
    } else if (!data) {
        Log(FormatAscii("%a code %08X\n", kind == EFI_ERROR_CODE ? "Error" : "Progress", value));
    }
    return EFI_SUCCESS;
}

EFI_STATUS_CODE_PROTOCOL gChannel = {Report};

}  // namespace

void InstallDebugLog() {
    // The host's drivers keep the channel that they have already found, which also serves them at run time.
    for (EFI_HANDLE handle : HandlesWith(EFI_STATUS_CODE_PROTOCOL::kGuid)) {
        gBS->UninstallProtocolInterface(handle, &gChannel.kGuid, HandleProtocol<EFI_STATUS_CODE_PROTOCOL>(handle));
    }
    InstallProtocol(&gChannel);
}
