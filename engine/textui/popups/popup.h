// A framed window in the middle of the text screen, with a title and an optional help area.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/textui/screen_buffer.h"
#include "engine/textui/ui_control.h"

class UI_POPUP : public UI_CONTROL {
public:
    struct NothingBeforeWait {
        void operator()() const {}
    };

    enum class Layout {
        kTitleInFrame,       // centred in the top edge; the window casts a shadow
        kPromptInFrame,      // the same, but from the left and wrapped
        kTitleAndHelpBoxes,  // the title in a box above the window, the help text in one below
    };

    // Takes the popup colours of the colour scheme.
    explicit UI_POPUP(Layout layout = Layout::kTitleInFrame);
    // Puts back the screen that SaveScreenBehind kept.
    ~UI_POPUP() override;

    // Does nothing when a copy is held already.
    void SaveScreenBehind();
    // Gives that copy up: the popup then outlasts its object until it is drawn over.
    void StayOnScreen() { savedScreen_.reset(); }
    // Puts back only the cells that the popup has covered, for a popup that others may have drawn around since it
    // opened. The copy is given up then.
    void GiveBackOwnArea();
    // Cuts the size to the screen and centres the popup.
    void Center();
    EFI_STATUS Draw() override;

    // The one modal loop of the text popups. Until `handle` answers true: draw and flush, let `beforeWait` put the
    // cursor, wait a moment for a fresh event and, when one came, hand it to `handle`.
    template <typename Handle, typename BeforeWait = NothingBeforeWait>
    void RunModal(UI_INPUT& input, Handle handle, BeforeWait beforeWait = {}) {
        for (bool done = false; !done;) {
            input.ClearAction();
            Draw();
            FlushScreen();
            beforeWait();
            if (!EFI_ERROR(input.GetAction())) done = handle();
        }
    }

    std::u16string title;

protected:
    // Takes the popup out of the screen buffer, before it is drawn in another size.
    void Erase();
    // A text between blanks in the middle of an edge of the frame.
    void DrawCaption(size_t edgeRow, std::u16string_view text) const;

    std::vector<std::u16string> helpLines_;

private:
    void DrawTitle(size_t titleRow) const;
    void DrawWithBoxes();

    // The cells that drawing has covered, shadow and boxes included: [left, right) x [top, bottom).
    struct Area {
        size_t left = SIZE_MAX;
        size_t top = SIZE_MAX;
        size_t right = 0;
        size_t bottom = 0;
    };
    void Cover(size_t left, size_t top, size_t right, size_t bottom);

    Layout layout_;
    std::unique_ptr<SCREEN_BUFFER> savedScreen_;
    Area covered_;
};

// Keeps the visibility of the console's cursor across a text entry.
class ScopedCursor {
public:
    ScopedCursor();
    ScopedCursor(const ScopedCursor&) = delete;
    ScopedCursor& operator=(const ScopedCursor&) = delete;
    ~ScopedCursor();

    void Place(size_t column, size_t row, uint8_t attribute, bool visible) const;

private:
    bool wasVisible_;
};
