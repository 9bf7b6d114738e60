#include "engine/textui/text_layout.h"

#include "engine/textui/screen_buffer.h"
#include "platform/uefi/protocols/text_output.h"

namespace {

constexpr size_t kNarrowPromptColumn = 24;
constexpr size_t kWidePromptColumn = 37;

constexpr FrameLayout kNarrowLayout = {{
    {FRAME_KIND_TITLE, 80, 1, 0, 0, EFI_WHITE, EFI_BACKGROUND_BLUE},
    {FRAME_KIND_MENU, 80, 1, 0, 1, EFI_LIGHTGRAY, EFI_BACKGROUND_BLUE},
    {FRAME_KIND_MAIN, 51, 20, 1, 3, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_KIND_HELP, 25, 9, 54, 3, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_KIND_NAVIGATION, 25, 9, 54, 13, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_KIND_VERSION, 80, 1, 0, 23, EFI_LIGHTGRAY, EFI_BACKGROUND_BLUE},
}};

constexpr FrameLayout kWideLayout = {{
    {FRAME_KIND_TITLE, 100, 1, 0, 0, EFI_WHITE, EFI_BACKGROUND_BLUE},
    {FRAME_KIND_MENU, 100, 1, 0, 1, EFI_LIGHTGRAY, EFI_BACKGROUND_BLUE},
    {FRAME_KIND_MAIN, 64, 26, 1, 3, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_KIND_HELP, 32, 11, 67, 3, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_KIND_NAVIGATION, 32, 13, 67, 16, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_KIND_VERSION, 100, 1, 0, 30, EFI_LIGHTGRAY, EFI_BACKGROUND_BLUE},
}};

}  // namespace

size_t gPromptColumnWidth = kNarrowPromptColumn;
const FrameLayout* gFrameLayout = &kNarrowLayout;

EFI_STATUS SetTextLayout() {
    const EFI_STATUS status = SetTextMode();
    const bool wide = ScreenColumns() == kMaxScreenColumns;
    gPromptColumnWidth = wide ? kWidePromptColumn : kNarrowPromptColumn;
    gFrameLayout = wide ? &kWideLayout : &kNarrowLayout;
    return status;
}
