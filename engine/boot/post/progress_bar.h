// The progress bar of the logo screen.
#pragma once

#include "engine/boot/post/logo.h"

class PostProgressBar {
public:
    EFI_STATUS Start(const ScreenRect& bounds, size_t steps);
    // EFI_UNSUPPORTED before Start.
    EFI_STATUS Advance();
    // The logo is up: from now on the steps are drawn.
    void MakeReady();

private:
    void DrawProgressBarStep() const;

    ScreenRect bounds_{};
    size_t stepWidth_ = 0;
    size_t filledWidth_ = 0;
    bool started_ = false;
    bool ready_ = false;
};

extern PostProgressBar gProgressBar;
