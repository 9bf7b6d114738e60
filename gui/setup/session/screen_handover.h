// Lends the screen and the pointer to a program that is started from setup, and takes them back should it return.
#pragma once

class ScreenHandover {
public:
    // Without `captureScreen` the caller has captured the screen that is to come back.
    explicit ScreenHandover(bool captureScreen = true);
    ~ScreenHandover();
    ScreenHandover(const ScreenHandover&) = delete;
    ScreenHandover& operator=(const ScreenHandover&) = delete;
};
