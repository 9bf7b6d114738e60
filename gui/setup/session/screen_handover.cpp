#include "gui/setup/session/screen_handover.h"

#include "engine/boot/post/graphics_mode.h"
#include "gui/setup/session/pointer_device.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/screen_buffer.h"
#include "gui/toolkit/view.h"

ScreenHandover::ScreenHandover(bool captureScreen) {
    if (captureScreen) CScreenBuffer::Instance().Capture();
    SuspendPointer();
}

ScreenHandover::~ScreenHandover() {
    ResumePointer();
    size_t width = gScreenWidth;
    size_t height = gScreenHeight;
    SetGraphicsModeNearest(&width, &height);
    CScreenBuffer::Instance().Restore();
    // There may have been no memory for the copy.
    CScreen::Instance().rootView->InvalidateRect();
}
