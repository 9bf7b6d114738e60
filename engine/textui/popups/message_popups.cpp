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
#include "resources/string_ids.h"

namespace {

constexpr size_t kMaxOptions = 4;
constexpr uint32_t kClearScreenFirst = 0x1000;

std::u16string_view TextOf(const char16_t* text) { return text != nullptr ? text : u""; }

uint8_t BoxType(uint8_t type) { return type & 0x0F; }

POPUP_HOT_KEY HotKeyOf(const KEY_RECORD& key) { return {key.scanCode, key.character, key.shiftState}; }

// Each kind of box keeps the texts that it was last given under string ids of its own, made at its first call.
MSGBOX_TEXTS gMessageBoxTexts{0, 0, kOwnStringsHandle, 0};
MSGBOX_TEXTS gOptionsBoxTexts{0, 0, kOwnStringsHandle, 0};
MSGBOX_TEXTS gInfoBoxTexts{0, 0, kOwnStringsHandle, 0};
MSGBOX_TEXTS gProgressBoxTexts{0, STR_PROGRESS_BOX_TITLE, kOwnStringsHandle, STR_PROGRESS_BOX_TEXT};

EFI_STATUS StoreText(EFI_STRING_ID& id, std::u16string_view text) {
    const uint16_t stored = SetPackageString(kOwnStringsHandle, id, text);
    if (stored == kNoString) return EFI_OUT_OF_RESOURCES;
    id = stored;
    return EFI_SUCCESS;
}

// The message goes first: where memory is short for it, both texts stay as they were.
EFI_STATUS StoreTexts(MSGBOX_TEXTS& texts, std::u16string_view title, std::u16string_view message) {
    if (const EFI_STATUS status = StoreText(texts.message, message); EFI_ERROR(status)) return status;
    return StoreText(texts.title, title);
}

// The texts of a box, with an empty one for a string that is missing.
UI_MESSAGE_BOX::Content ContentOf(const MSGBOX_TEXTS& texts, uint8_t type) {
    return {.title = texts.title != 0 ? SetupText(texts.title) : u"",
            .message = HiiText(texts.hiiHandle, texts.message),
            .type = type};
}

// Texts that were just stored are missing only where memory is short.
EFI_STATUS FetchStoredTexts(const MSGBOX_TEXTS& texts, UI_MESSAGE_BOX::Content& content) {
    std::optional<std::u16string> title = HiiGetString(texts.hiiHandle, texts.title);
    std::optional<std::u16string> message = HiiGetString(texts.hiiHandle, texts.message);
    if (!title || !message) return EFI_OUT_OF_RESOURCES;
    content.title = std::move(*title);
    content.message = std::move(*message);
    return EFI_SUCCESS;
}

uint8_t Ask(UI_MESSAGE_BOX::Content&& content) {
    if (BoxType(content.type) == MSGBOX_TYPE_OPTIONS) return MSGBOX_NO_SELECTION;
    EFI_STATUS status = EFI_SUCCESS;
    const std::unique_ptr<UI_MESSAGE_BOX> box = UI_MESSAGE_BOX::Open(std::move(content), status);
    return box ? RunMessageBoxLoop(*box) : MSGBOX_NO_SELECTION;
}

// Each box belongs to its own timer, so that several can be up at once. The screen may have changed around the box
// meanwhile, so the timer gives back only what the box covered.
EFI_STATUS Inform(UI_MESSAGE_BOX::Content&& content, size_t seconds, EFI_EVENT* event) {
    EFI_STATUS status = EFI_SUCCESS;
    std::unique_ptr<UI_MESSAGE_BOX> box = UI_MESSAGE_BOX::Open(std::move(content), status);
    if (!box) return status;
    box->Draw();
    if (seconds == 0) {
        box->StayOnScreen();
        return EFI_SUCCESS;
    }
    const auto takeDown = [](EFI_EVENT timer, void* context) {
        auto* shown = static_cast<UI_MESSAGE_BOX*>(context);
        shown->GiveBackOwnArea();
        delete shown;
        CloseTimer(&timer);
    };
    EFI_EVENT timer = nullptr;
    status = CreateTimer(&timer, takeDown, box.get(), TimerRelative, seconds * kTimerUnitsPerSecond, TPL_CALLBACK);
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

EFI_STATUS OpenProgressBox(const char16_t* title, const char16_t* text, const char16_t* legend, void** box) {
    if (box == nullptr) return EFI_UNSUPPORTED;
    *box = nullptr;
    UI_MESSAGE_BOX::Content content{.legend = TextOf(legend), .type = MSGBOX_TYPE_PROGRESS};
    EFI_STATUS status = StoreTexts(gProgressBoxTexts, TextOf(title), TextOf(text));
    if (!EFI_ERROR(status)) status = FetchStoredTexts(gProgressBoxTexts, content);
    if (EFI_ERROR(status)) return status;
    std::unique_ptr<UI_MESSAGE_BOX> opened = UI_MESSAGE_BOX::Open(std::move(content), status);
    if (!opened || !TryAppend(gProgressBoxes, std::move(opened))) return EFI_OUT_OF_RESOURCES;
    *box = gProgressBoxes.back().get();
    return gProgressBoxes.back()->Draw();
}

// A new text that memory cannot hold leaves the old one in the box.
EFI_STATUS UpdateProgressBox(UI_MESSAGE_BOX& box, const char16_t* text, size_t percent, POPUP_HOT_KEY* key) {
    EFI_STATUS status = EFI_SUCCESS;
    box.SetProgress(percent);
    if (text != nullptr) {
        status = StoreText(gProgressBoxTexts.message, text);
        std::optional<std::u16string> stored;
        if (!EFI_ERROR(status)) stored = HiiGetString(gProgressBoxTexts.hiiHandle, gProgressBoxTexts.message);
        if (stored) {
            box.SetMessage(std::move(*stored));
        } else {
            status = EFI_OUT_OF_RESOURCES;
        }
    }
    box.Draw();
    KEY_RECORD pressed{};
    if (!EFI_ERROR(ReadKeyWithTimeout(&pressed)) && key != nullptr) *key = HotKeyOf(pressed);
    return status;
}

}  // namespace

uint8_t ShowQueryBox(const MSGBOX_TEXTS& texts, uint8_t type) { return Ask(ContentOf(texts, type)); }

EFI_STATUS ShowTimedBox(const MSGBOX_TEXTS& texts, size_t seconds, EFI_EVENT* event) {
    return Inform(ContentOf(texts, MSGBOX_TYPE_NONE), seconds, event);
}

EFI_STATUS TextShowMessageBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* selection) {
    UI_MESSAGE_BOX::Content content{.type = type};
    // Without its options such a box has no buttons: it is refused before its texts replace the last ones.
    EFI_STATUS status = BoxType(type) == MSGBOX_TYPE_OPTIONS ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
    if (!EFI_ERROR(status)) status = StoreTexts(gMessageBoxTexts, TextOf(title), TextOf(message));
    if (!EFI_ERROR(status)) status = FetchStoredTexts(gMessageBoxTexts, content);
    const uint8_t choice = EFI_ERROR(status) ? MSGBOX_NO_SELECTION : Ask(std::move(content));
    if (selection != nullptr) *selection = choice;
    if (EFI_ERROR(status)) return status;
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

    UI_MESSAGE_BOX::Content content{.legend = TextOf(legend),
                                    .type = type,
                                    .colorClass = colorClass & ~kClearScreenFirst,
                                    .options = {options, optionCount}};
    EFI_STATUS status = StoreTexts(gOptionsBoxTexts, title, message);
    if (!EFI_ERROR(status)) status = FetchStoredTexts(gOptionsBoxTexts, content);
    if (EFI_ERROR(status)) return status;
    const std::unique_ptr<UI_MESSAGE_BOX> box = UI_MESSAGE_BOX::Open(std::move(content), status);
    if (!box) return status;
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
    if (action == PROGRESS_BOX_OPEN) return OpenProgressBox(title, text, legend, box);
    if (action != PROGRESS_BOX_UPDATE && action != PROGRESS_BOX_CLOSE) return EFI_SUCCESS;
    if (box == nullptr || *box == nullptr) return action == PROGRESS_BOX_UPDATE ? EFI_UNSUPPORTED : EFI_SUCCESS;
    // Another driver may hand back a box that is gone, or something that never was one.
    UI_MESSAGE_BOX* shown = FindProgressBox(box);
    if (shown == nullptr) return EFI_INVALID_PARAMETER;
    if (action == PROGRESS_BOX_UPDATE) return UpdateProgressBox(*shown, text, percent, key);
    std::erase_if(gProgressBoxes, [shown](const auto& kept) { return kept.get() == shown; });
    *box = nullptr;
    return EFI_SUCCESS;
}

EFI_STATUS TextShowInfoBox(const char16_t* title, const char16_t* message, size_t seconds, EFI_EVENT* event) {
    UI_MESSAGE_BOX::Content content;
    EFI_STATUS status = StoreTexts(gInfoBoxTexts, TextOf(title), TextOf(message));
    if (!EFI_ERROR(status)) status = FetchStoredTexts(gInfoBoxTexts, content);
    return EFI_ERROR(status) ? status : Inform(std::move(content), seconds, event);
}
