// What another driver hands setup to show at POST: the texts of a message box, of a popup menu and of a progress box
// with its legend.
#include "engine/boot/boot_flow.h"
#include "engine/boot/boot_ui_services.h"
#include "engine/core/hii_strings.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/text_layout.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using fuzz::Bytes;

// A menu of at most this many items, whose texts the input rewrites.
constexpr size_t kMenuItems = 4;
std::array<EFI_STRING_ID, kMenuItems + 1> gMenuStrings;  // the title first

void PreparePost(sim::Machine&) {
    // Another driver's menu is shown only once the boot flow has begun.
    gPostState = POST_STATE_BOOT_FLOW;
    SetTextLayout();
    ClearTextScreen();
    for (EFI_STRING_ID& id : gMenuStrings) id = SetHiiString(gSetupHiiHandle, 0, u"en-US", u"Item");
}

// The parts are the box's title, message and legend, then the menu's title and items.
void RunPost(sim::Machine& machine, std::span<const uint8_t> input) {
    const auto parts = fuzz::SplitParts(input);
    std::vector<std::u16string> texts;
    for (const std::span<const uint8_t> part : parts) {
        std::u16string text(part.size() / sizeof(char16_t), u'\0');
        std::memcpy(text.data(), part.data(), text.size() * sizeof(char16_t));
        texts.push_back(std::move(text));
    }
    const auto text = [&](size_t index) { return index < texts.size() ? texts[index].c_str() : nullptr; };

    uint8_t selection = 0;
    POPUP_HOT_KEY key{};
    machine.keyboard.Queue(Key::Enter);
    machine.Call([&] {
        gBootUiServices.ShowMessageBoxEx(text(0), text(1), text(2), 0, MSGBOX_TYPE_OK, nullptr, 0, nullptr, 0,
                                         &selection, &key);
    });

    std::vector<POPUP_MENU_ITEM> items;
    for (size_t i = 0; i < kMenuItems && 4 + i < texts.size(); ++i) {
        SetHiiString(gSetupHiiHandle, gMenuStrings[i + 1], u"en-US", texts[4 + i]);
        items.push_back({.text = gMenuStrings[i + 1]});
    }
    if (text(3)) SetHiiString(gSetupHiiHandle, gMenuStrings[0], u"en-US", texts[3]);
    uint16_t choice = 0;
    machine.keyboard.Queue(Key::Enter);
    machine.Call([&] {
        gBootUiServices.ShowPopupMenu(nullptr, gMenuStrings[0], 0xFFFF, items.data(),
                                      static_cast<uint16_t>(items.size()), &choice);
    });

    void* box = nullptr;
    machine.Call([&] {
        if (gBootUiServices.ShowProgressBox(PROGRESS_BOX_OPEN, text(0), text(1), text(2), 0, &box, &key) != EFI_SUCCESS)
            return;
        gBootUiServices.ShowProgressBox(PROGRESS_BOX_UPDATE, nullptr, text(1), text(2), 50, &box, &key);
        gBootUiServices.ShowProgressBox(PROGRESS_BOX_CLOSE, nullptr, nullptr, nullptr, 100, &box, &key);
    });
    machine.keyboard.Clear();
}

Bytes Utf16(std::u16string_view text) {
    const auto bytes = BytesOfRange(text);
    return Bytes(bytes.begin(), bytes.end());
}

std::vector<Bytes> PostSeeds() {
    return {fuzz::JoinParts({Utf16(u"Warning"), Utf16(u"The fan on CPU_FAN does not turn.\r\nCheck it."),
                             Utf16(u"Enter: Continue"), Utf16(u"Boot Device"), Utf16(u"Disk 1"), Utf16(u"Disk 2")}),
            fuzz::JoinParts({{}, Utf16(std::u16string(300, u'w') + u" " + std::u16string(20, u'x')), {}})};
}

const fuzz::Registration post({"post_popups", sim::Boot::BoardAndDriver, RunPost, PostSeeds, PreparePost});

}  // namespace
