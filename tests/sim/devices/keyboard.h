// The keyboard, behind Simple Text Input and Simple Text Input Ex.
#pragma once

#include <deque>

#include "platform/uefi/protocols/text_input.h"
#include "tests/sim/component.h"

namespace sim {

// A key with its modifiers: `Key::F10`, `Key(u'y')`, `Key::Tab.WithShift()`.
struct Key {
    constexpr Key(char16_t typed) : character(typed) {}
    static constexpr Key Scan(uint16_t code) {
        Key key(0);
        key.scanCode = code;
        return key;
    }
    constexpr Key With(uint32_t modifierBits) const {
        Key key = *this;
        key.modifiers |= modifierBits;
        return key;
    }
    constexpr Key WithShift() const { return With(EFI_LEFT_SHIFT_PRESSED); }
    constexpr Key WithControl() const { return With(EFI_LEFT_CONTROL_PRESSED); }
    constexpr Key WithAlt() const { return With(EFI_LEFT_ALT_PRESSED); }

    static const Key Up, Down, Right, Left, Home, End, Insert, Delete, PageUp, PageDown;
    static const Key F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Escape, Backspace, Tab, Enter, Space;

    uint16_t scanCode = 0;
    char16_t character;
    uint32_t modifiers = 0;
    uint8_t toggles = 0;
};

inline constexpr Key Key::Up = Scan(SCAN_UP), Key::Down = Scan(SCAN_DOWN), Key::Right = Scan(SCAN_RIGHT),
                     Key::Left = Scan(SCAN_LEFT), Key::Home = Scan(SCAN_HOME), Key::End = Scan(SCAN_END),
                     Key::Insert = Scan(SCAN_INSERT), Key::Delete = Scan(SCAN_DELETE), Key::PageUp = Scan(SCAN_PAGE_UP),
                     Key::PageDown = Scan(SCAN_PAGE_DOWN), Key::F1 = Scan(SCAN_F1), Key::F2 = Scan(SCAN_F2),
                     Key::F3 = Scan(SCAN_F3), Key::F4 = Scan(SCAN_F4), Key::F5 = Scan(SCAN_F5), Key::F6 = Scan(SCAN_F6),
                     Key::F7 = Scan(SCAN_F7), Key::F8 = Scan(SCAN_F8), Key::F9 = Scan(SCAN_F9),
                     Key::F10 = Scan(SCAN_F10), Key::F11 = Scan(SCAN_F11), Key::F12 = Scan(SCAN_F12),
                     Key::Escape = Scan(SCAN_ESC), Key::Backspace = u'\b', Key::Tab = u'\t', Key::Enter = u'\r',
                     Key::Space = u' ';

class Keyboard : public Component<Keyboard> {
public:
    // Puts a key in the buffer without running the machine; also before it is switched on.
    void Queue(Key key) { keys_.push_back(key); }
    size_t Pending() const { return keys_.size(); }
    void Clear() { keys_.clear(); }

    void PowerOn(EFI_SYSTEM_TABLE& system);

private:
    EFI_STATUS Read(EFI_KEY_DATA* data);

    EFI_SIMPLE_TEXT_INPUT_PROTOCOL input_{};
    EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL inputEx_{};
    std::deque<Key> keys_;
};

}  // namespace sim
