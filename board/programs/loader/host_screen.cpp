#include <optional>

#include "board/programs/loader/host_firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/graphics_output.h"

namespace {

using Screen = EFI_GRAPHICS_OUTPUT_PROTOCOL;

// The console remembers modes by number, so the hidden mode keeps its number and stands for the wanted one.
struct Redirection {
    Screen* screen;
    Screen host;
    uint32_t hidden;
    uint32_t wanted;

    uint32_t Apply(uint32_t mode) const { return mode == hidden ? wanted : mode; }
};

std::vector<Redirection> gRedirections;

const Redirection& RedirectionOf(const Screen* screen) {
    const Redirection* redirection = gRedirections.data();
    while (redirection->screen != screen) ++redirection;
    return *redirection;
}

std::optional<uint32_t> FindMode(Screen* screen, uint32_t width, uint32_t height) {
    for (uint32_t mode = 0; mode < screen->Mode->MaxMode; ++mode) {
        size_t size;
        EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* info;
        if (EFI_ERROR(screen->QueryMode(screen, mode, &size, &info))) continue;
        const PoolPtr<void> owner(info);
        if (info->HorizontalResolution == width && info->VerticalResolution == height) return mode;
    }
    return std::nullopt;
}

void HideShortMode(Screen* screen) {
    const std::optional<uint32_t> hidden = FindMode(screen, 1024, 600);
    const std::optional<uint32_t> wanted = FindMode(screen, 1024, 768);
    if (!hidden || !wanted) return;
    gRedirections.push_back({screen, *screen, *hidden, *wanted});
    screen->QueryMode = [](Screen* self, uint32_t mode, size_t* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
        const Redirection& redirection = RedirectionOf(self);
        return redirection.host.QueryMode(self, redirection.Apply(mode), size, info);
    };
    screen->SetMode = [](Screen* self, uint32_t mode) {
        const Redirection& redirection = RedirectionOf(self);
        return redirection.host.SetMode(self, redirection.Apply(mode));
    };
}

void SelectTextMode(size_t wantedColumns, size_t wantedRows) {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
    for (int32_t mode = 0; mode < console->Mode->MaxMode; ++mode) {
        size_t columns, rows;
        if (EFI_ERROR(console->QueryMode(console, mode, &columns, &rows))) continue;
        if (columns == wantedColumns && rows == wantedRows) console->SetMode(console, mode);
    }
    console->EnableCursor(console, false);
}

}  // namespace

void PrepareScreen() {
    SelectTextMode(100, 31);
    for (const EFI_HANDLE handle : HandlesWith(Screen::kGuid)) HideShortMode(HandleProtocol<Screen>(handle));
}
