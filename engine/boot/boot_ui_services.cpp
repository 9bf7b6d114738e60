#include "engine/boot/boot_ui_services.h"

#include <algorithm>
#include <bit>

#include "engine/boot/boot_flow.h"
#include "engine/boot/languages.h"
#include "engine/boot/options/boot_options.h"
#include "engine/boot/post/bgrt.h"
#include "engine/boot/post/graphics_mode.h"
#include "engine/boot/post/post_screen.h"
#include "engine/boot/post/progress_bar.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "engine/textui/post_messages.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/text_popups.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/setup_ui_override.h"

namespace {

SetupUiOverrideProtocol* gUiOverride = nullptr;

// The provider keeps addresses, so what it is told about the languages needs a home: plain records that point
// into gLanguages, made again at every call in case the table was rebuilt.
std::vector<LANGUAGE_ENTRY> gSharedLanguageTable;
LANGUAGE_ENTRY* gSharedLanguages = nullptr;
size_t gSharedLanguageCount = 0;
static_assert(sizeof(POST_STATE) == sizeof(POST_STATE_WORD));

void ShareLanguages() {
    gSharedLanguageTable.clear();
    if (!TryReserve(gSharedLanguageTable, gLanguages.size())) {
        gSharedLanguages = nullptr;
        gSharedLanguageCount = 0;
        return;
    }
    for (const SetupLanguage& language : gLanguages) {
        gSharedLanguageTable.push_back(
            {language.code.c_str(), language.wideCode.c_str(), language.displayName.c_str(), language.nameToken});
    }
    gSharedLanguages = gSharedLanguageTable.data();
    gSharedLanguageCount = gSharedLanguageTable.size();
}

void ShareEngineState(SetupUiOverrideProtocol& provider) {
    ShareLanguages();
    provider.SetData(UI_OVERRIDE_DATA_HII_HANDLE, true, &gSetupHiiHandle, nullptr);
    provider.SetData(UI_OVERRIDE_DATA_LANGUAGES, true, &gSharedLanguages, &gSharedLanguageCount);
    provider.SetData(UI_OVERRIDE_DATA_GOP, true, &gPostGop, nullptr);
    provider.SetData(UI_OVERRIDE_DATA_POST_STATE, true, nullptr, &gPostState);
    provider.SetData(UI_OVERRIDE_DATA_QUIET_BOOT, true, nullptr, &gQuietBoot);
    provider.SetData(UI_OVERRIDE_DATA_POST_SCREEN_STATUS, true, nullptr, &gPostMessageArea.isSetUp);
    provider.SetData(UI_OVERRIDE_DATA_BOOT_ORDER_MARKER, true, nullptr, &gDisabledOrderMarker);
    provider.SetData(UI_OVERRIDE_DATA_DRIVER_ORDER_MARKER, true, nullptr, &gDisabledDriverOrderMarker);
    provider.SetData(UI_OVERRIDE_DATA_BGRT_TABLE, true, nullptr, &gBgrtTable);
    provider.SetData(UI_OVERRIDE_DATA_BGRT_KEY, true, nullptr, &gBgrtTableKey);
}

// Shows a popup through the provider's member, or else through the text-mode function.
template <typename Member, typename... Arguments>
EFI_STATUS ShowPopup(Member SetupUiOverrideProtocol::*member, Member textMode, Arguments... arguments) {
    if (!gST->ConOut) return EFI_NOT_READY;
    const SetupUiOverrideProtocol* provider = LocateSetupUiOverride();
    return (provider ? provider->*member : textMode)(arguments...);
}

EFI_STATUS PrintIfPossible(const char16_t* text, bool newLine) {
    if (!gPostTextEnabled) return EFI_UNSUPPORTED;
    if (!gST->ConOut) return EFI_NOT_READY;
    return text ? PrintPostMessage(text, newLine) : EFI_INVALID_PARAMETER;
}

EFI_STATUS BootLogoUpdate() {
    UpdateBgrtStatus();
    return EFI_SUCCESS;
}

}  // namespace

BootUiServicesProtocol gBootUiServices = {
    .RunBootFlow = RunBootFlow,
    .PrintPostText = PrintPostText,
    .PrintPostTextEx = PrintPostTextEx,
    .DrawQuietBootText = DrawQuietBootText,
    .ShowMessageBox = ShowMessageBox,
    .SwitchToPostScreen = SwitchToPostScreen,
    .SetPostCursor = SetPostCursor,
    .GetPostCursor = GetPostCursor,
    .StartProgressBar = StartProgressBar,
    .UpdateProgressBar = UpdateProgressBar,
    .GetPostState = GetPostState,
    .ShowInfoBox = ShowInfoBox,
    .SetTextAttribute = SetTextAttribute,
    .ShowPopupMenu = ShowPopupMenu,
    .ShowMessageBoxEx = ShowMessageBoxEx,
    .ShowProgressBox = ShowProgressBox,
    .GetTextAttribute = GetTextAttribute,
    .ShowTextEntryPopup = ShowTextEntryPopup,
};

BootLogoUpdateProtocol gBootLogoUpdate = {BootLogoUpdate};

SetupUiOverrideProtocol* LocateSetupUiOverride() {
    if (!gUiOverride) gUiOverride = LocateProtocol<SetupUiOverrideProtocol>();
    if (gUiOverride) {
        ShareEngineState(*gUiOverride);
        gUiOverride->InitializeProvider(gImageHandle, gST);
    }
    return gUiOverride;
}

EFI_STATUS PrintPostText(const char16_t* text) { return PrintIfPossible(text, true); }

EFI_STATUS PrintPostTextEx(const char16_t* text, size_t mode) {
    return mode == POST_TEXT_MODE_PLAIN ? PrintIfPossible(text, false) : EFI_UNSUPPORTED;
}

EFI_STATUS DrawQuietBootText(const char16_t* text, intptr_t x, intptr_t y, uint32_t placement, uint32_t foreground,
                             uint32_t background) {
    if (!gST->ConOut) return EFI_NOT_READY;
    RelocateGop();
    if (EFI_ERROR(LocateHiiProtocols()) || !gPostGop || !gPostGop->Mode->Info || !gQuietBoot) return EFI_UNSUPPORTED;
    if (!text || text[0] == 0) return EFI_SUCCESS;

    TextBitmap bitmap;
    const EFI_STATUS status = StringToBitmap(text, std::bit_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL>(foreground),
                                             std::bit_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL>(background), bitmap);
    if (EFI_ERROR(status)) return status;
    DrawBltAtPosition(bitmap.pixels.data(), placement, bitmap.width, std::min(bitmap.height, kTextCellHeight), x, y,
                      bitmap.width);
    return status;
}

EFI_STATUS SwitchToPostScreen() {
    if (!gPostTextEnabled || !gQuietBoot) return EFI_UNSUPPORTED;
    RelocateGop();
    if (!gPostGop) return EFI_UNSUPPORTED;
    DismissLogo();
    AddAllRowsDirty();
    FlushScreen();
    DrawPostLogo();
    return EFI_SUCCESS;
}

EFI_STATUS SetPostCursor(size_t column, size_t row) {
    if (column >= ScreenColumns() || row >= ScreenRows()) return EFI_UNSUPPORTED;
    gPostMessageArea.cursorColumn = column;
    gPostMessageArea.cursorRow = row;
    return EFI_SUCCESS;
}

EFI_STATUS GetPostCursor(size_t* column, size_t* row) {
    if (!column || !row) return EFI_INVALID_PARAMETER;
    *column = std::min(gPostMessageArea.cursorColumn, ScreenColumns() - 1);
    *row = std::min(gPostMessageArea.cursorRow, ScreenRows() - 1);
    return EFI_SUCCESS;
}

EFI_STATUS StartProgressBar(size_t x, size_t y, size_t width, size_t height, size_t steps) {
    if (const auto* provider = LocateSetupUiOverride()) return provider->StartProgressBar(x, y, width, height, steps);
    return gProgressBar.Start({x, y, width, height}, steps);
}

EFI_STATUS UpdateProgressBar() {
    if (const auto* provider = LocateSetupUiOverride()) return provider->UpdateProgressBar();
    return gProgressBar.Advance();
}

uint32_t GetPostState(void*, void*, void*, void*) { return static_cast<uint32_t>(gPostState); }

EFI_STATUS SetTextAttribute(uint8_t attribute) {
    gPostTextAttribute = attribute;
    return EFI_SUCCESS;
}

EFI_STATUS GetTextAttribute(uint8_t* attribute) {
    if (!attribute) return EFI_INVALID_PARAMETER;
    *attribute = gPostTextAttribute;
    return EFI_SUCCESS;
}

EFI_STATUS ShowMessageBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* selection) {
    // The text POST screen has a picture on it, which the text buffer could not bring back.
    const BltImage screen = gPostState == POST_STATE_TEXT_SCREEN ? CaptureWholeScreen() : BltImage();
    std::unique_ptr<SCREEN_BUFFER> text = SaveScreen();
    const EFI_STATUS status =
        ShowPopup(&SetupUiOverrideProtocol::ShowMessageBox, TextShowMessageBox, title, message, type, selection);
    DrawWholeScreen(screen);
    // Otherwise the same box, shown again, would be taken for still being there.
    if (!screen.Empty()) AssumeScreenRestored(std::move(text));
    return status;
}

EFI_STATUS ShowInfoBox(const char16_t* title, const char16_t* message, size_t seconds, EFI_EVENT* event) {
    return ShowPopup(&SetupUiOverrideProtocol::ShowInfoBox, TextShowInfoBox, title, message, seconds, event);
}

EFI_STATUS ShowPopupMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID help, POPUP_MENU_ITEM* items,
                         uint16_t itemCount, uint16_t* selection) {
    if (gPostState < POST_STATE_BOOT_FLOW) return EFI_NOT_READY;
    return ShowPopup(&SetupUiOverrideProtocol::ShowPopupMenu, TextShowPopupMenu, strings, title, help, items, itemCount,
                     selection);
}

EFI_STATUS ShowMessageBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t colorClass,
                            uint8_t type, const EFI_STRING_ID* options, size_t optionCount,
                            const POPUP_HOT_KEY* hotKeys, size_t hotKeyCount, uint8_t* selection, POPUP_HOT_KEY* key) {
    return ShowPopup(&SetupUiOverrideProtocol::ShowMessageBoxEx, TextShowMessageBoxEx, title, message, legend,
                     colorClass, type, options, optionCount, hotKeys, hotKeyCount, selection, key);
}

EFI_STATUS ShowProgressBox(uint8_t action, const char16_t* title, const char16_t* text, const char16_t* legend,
                           size_t percent, void** box, POPUP_HOT_KEY* key) {
    return ShowPopup(&SetupUiOverrideProtocol::ShowProgressBox, TextShowProgressBox, action, title, text, legend,
                     percent, box, key);
}

EFI_STATUS ShowTextEntryPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, ENTRY_FIELD* fields, uint16_t fieldCount,
                              ENTRY_VALIDATOR validator) {
    return ShowPopup(&SetupUiOverrideProtocol::ShowTextEntryPopup, TextShowEntryPopup, strings, title, fields,
                     fieldCount, validator);
}
