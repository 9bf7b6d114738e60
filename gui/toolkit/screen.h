// The views that every page stands on: the root, the page layer, and the tooltip and the cursor above them.
#pragma once

#include <string_view>

#include "gui/toolkit/view_controller.h"

// A white bubble that takes the size of its text. It starts hidden.
class CTooltip : public CViewController {
public:
    explicit CTooltip(CView* parent);
    void SetText(std::u16string_view text);
    CTextView* GetTextView() const { return textView_; }

    bool DrawsContent() const override { return false; }
    void OnXChanged() override;
    void OnYChanged() override;
    void OnWidthChanged() override;

private:
    CTextView* textView_ = nullptr;
};

// A 32 x 32 picture, at first the arrow cursor.
class CIcon : public CViewController {
public:
    explicit CIcon(CView* parent);
    bool DrawsContent() const override { return false; }
};

// The controller of the page layer, which is its view.
class CScreen : public CViewController {
public:
    static CScreen& Instance();

    // Builds the views, hands them to the compositor and the pointer dispatcher and centres the cursor. The views of an
    // earlier call are destroyed, with every page in them. False when there is no memory for the back buffer.
    bool Open(uint32_t screenWidth, uint32_t screenHeight);
    CView* GetPageLayer() const { return view_; }
    bool DrawsContent() const override { return false; }

    CView* rootView = nullptr;
    CIcon* cursor = nullptr;
    CTooltip* tooltip = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;

private:
    CScreen() = default;
    void Close();
};
