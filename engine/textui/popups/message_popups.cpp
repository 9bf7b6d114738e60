// The ways to show a UI_MESSAGE_BOX: with buttons, with hot keys, with a progress bar, or for a time.
#include <algorithm>
#include <new>

#include "engine/core/hii_strings.h"
#include "engine/textui/hot_keys.h"
#include "engine/textui/popups/message_box.h"
#include "engine/textui/query_box.h"
#include "engine/textui/text_popups.h"
#include "engine/textui/timer.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"

namespace {

constexpr size_t kMaxOptions = 4;
constexpr uint32_t kClearScreenFirst = 0x1000;

std::u16string_view TextOf(const char16_t* text) { return text != nullptr ? text : u""; }

uint8_t BoxType(uint8_t type) { return type & 0x0F; }

POPUP_HOT_KEY HotKeyOf(const KEY_RECORD& key) { return {key.scanCode, key.character, key.shiftState}; }

std::u16string TitleOf(const MSGBOX_TEXTS& texts) { return texts.title != 0 ? SetupText(texts.title) : u""; }

uint8_t Ask(std::u16string_view title, std::u16string_view message, uint8_t type) {
    if (BoxType(type) == MSGBOX_TYPE_OPTIONS) return MSGBOX_NO_SELECTION;
    UI_MESSAGE_BOX box({.title = title, .message = message, .type = type});
    return RunMessageBoxLoop(box);
}

// Each box belongs to its own timer, so that several can be up at once.
EFI_STATUS Inform(std::u16string_view title, std::u16string_view message, size_t seconds, EFI_EVENT* event) {
    std::unique_ptr<UI_MESSAGE_BOX> box(new (std::nothrow) UI_MESSAGE_BOX({.title = title, .message = message}));
    if (!box) return EFI_OUT_OF_RESOURCES;
    box->Draw();
    if (seconds == 0) {
        box->StayOnScreen();
        return EFI_SUCCESS;
    }
    const auto takeDown = [](EFI_EVENT timer, void* context) {
        delete static_cast<UI_MESSAGE_BOX*>(context);
        CloseTimer(&timer);
    };
    EFI_EVENT timer = nullptr;
    const EFI_STATUS status =
        CreateTimer(&timer, takeDown, box.get(), TimerRelative, seconds * kTimerUnitsPerSecond, TPL_CALLBACK);
    if (EFI_ERROR(status)) return status;
    box.release();
    if (event != nullptr) *event = timer;
    return EFI_SUCCESS;
}

// The boxes that TextShowProgressBox handed out: a caller's handle is checked against them before it is used.
std::vector<std::unique_ptr<UI_MESSAGE_BOX>> gProgressBoxes;

UI_MESSAGE_BOX* FindProgressBox(void* const* box) {
    if (box == nullptr || *box == nullptr) return nullptr;
    const auto found = std::ranges::find(gProgressBoxes, *box, &std::unique_ptr<UI_MESSAGE_BOX>::get);
    return found == gProgressBoxes.end() ? nullptr : found->get();
}

void UpdateProgressBox(UI_MESSAGE_BOX& box, const char16_t* text, size_t percent, POPUP_HOT_KEY* key) {
    box.SetProgress(percent);
    if (text != nullptr) box.SetMessage(text);
    box.Draw();
    KEY_RECORD pressed{};
    if (!EFI_ERROR(ReadKeyWithTimeout(&pressed)) && key != nullptr) *key = HotKeyOf(pressed);
}

}  // namespace

uint8_t ShowQueryBox(const MSGBOX_TEXTS& texts, uint8_t type) {
    return Ask(TitleOf(texts), HiiText(texts.hiiHandle, texts.message), type);
}

EFI_STATUS ShowTimedBox(const MSGBOX_TEXTS& texts, size_t seconds, EFI_EVENT* event) {
    return Inform(TitleOf(texts), HiiText(texts.hiiHandle, texts.message), seconds, event);
}

EFI_STATUS TextShowMessageBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* selection) {
    const uint8_t choice = Ask(TextOf(title), TextOf(message), type);
    if (selection != nullptr) *selection = choice;
    return choice == MSGBOX_NO_SELECTION ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

EFI_STATUS TextShowMessageBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend,
                                uint32_t colorClass, uint8_t type, const EFI_STRING_ID* options, size_t optionCount,
                                const POPUP_HOT_KEY* hotKeys, size_t hotKeyCount, uint8_t* selection,
                                POPUP_HOT_KEY* key) {
    if (gST->ConIn == nullptr) return EFI_NOT_READY;
    const bool hasOptions = BoxType(type) == MSGBOX_TYPE_OPTIONS;
    if (title == nullptr || message == nullptr || (hasOptions && optionCount == 0) ||
        (optionCount != 0 && options == nullptr) || (hotKeyCount != 0 && hotKeys == nullptr))
        return EFI_INVALID_PARAMETER;
    if (hasOptions && optionCount > kMaxOptions) return EFI_UNSUPPORTED;

    const std::unique_ptr<UI_MESSAGE_BOX> box(new (std::nothrow) UI_MESSAGE_BOX(
        {title, message, TextOf(legend), type, colorClass & ~kClearScreenFirst, {options, optionCount}}));
    if (!box) return EFI_OUT_OF_RESOURCES;
    if ((colorClass & kClearScreenFirst) != 0) ClearTextScreen();

    const ScopedTextInput input;
    bool hotKeyPressed = false;
    box->RunModal(*input, [&] {
        if (input->event.kind != INPUT_KEY) return false;
        const KEY_RECORD pressed = input->event.key;
        box->HandleAction(*input);
        if (std::any_of(hotKeys, hotKeys + hotKeyCount,
                        [&](const POPUP_HOT_KEY& hotKey) { return HotKeyMatches(pressed, hotKey); })) {
            if (key != nullptr) *key = HotKeyOf(pressed);
            return hotKeyPressed = true;
        }
        return box->Choice().has_value() || (hotKeyCount == 0 && BoxType(type) == MSGBOX_TYPE_NONE);
    });
    if (!hotKeyPressed && selection != nullptr && box->Choice()) *selection = *box->Choice();
    return EFI_SUCCESS;
}

EFI_STATUS TextShowProgressBox(uint8_t action, const char16_t* title, const char16_t* text, const char16_t* legend,
                               size_t percent, void** box, POPUP_HOT_KEY* key) {
    if (action == PROGRESS_BOX_OPEN) {
        if (box == nullptr) return EFI_UNSUPPORTED;
        *box = nullptr;
        std::unique_ptr<UI_MESSAGE_BOX> opened(
            new (std::nothrow) UI_MESSAGE_BOX({TextOf(title), TextOf(text), TextOf(legend), MSGBOX_TYPE_PROGRESS}));
        if (!opened || !TryAppend(gProgressBoxes, std::move(opened))) return EFI_UNSUPPORTED;
        *box = gProgressBoxes.back().get();
        return gProgressBoxes.back()->Draw();
    }
    if (action != PROGRESS_BOX_UPDATE && action != PROGRESS_BOX_CLOSE) return EFI_SUCCESS;
    if (box == nullptr || *box == nullptr) return action == PROGRESS_BOX_UPDATE ? EFI_UNSUPPORTED : EFI_SUCCESS;
    // Another driver may hand back a box that is gone, or something that never was one.
    UI_MESSAGE_BOX* shown = FindProgressBox(box);
    if (shown == nullptr) return EFI_INVALID_PARAMETER;
    if (action == PROGRESS_BOX_UPDATE) {
        UpdateProgressBox(*shown, text, percent, key);
    } else {
        std::erase_if(gProgressBoxes, [shown](const auto& kept) { return kept.get() == shown; });
        *box = nullptr;
    }
    return EFI_SUCCESS;
}

EFI_STATUS TextShowInfoBox(const char16_t* title, const char16_t* message, size_t seconds, EFI_EVENT* event) {
    return Inform(TextOf(title), TextOf(message), seconds, event);
}
