// The base of everything on a text page or in a text popup.
#pragma once

#include "engine/textui/input.h"

class UI_OBJECT {
public:
    UI_OBJECT() = default;
    UI_OBJECT(const UI_OBJECT&) = delete;
    UI_OBJECT& operator=(const UI_OBJECT&) = delete;
    virtual ~UI_OBJECT() = default;

    // Draws into the screen buffer.
    virtual EFI_STATUS Draw() { return EFI_SUCCESS; }
    // Offers the pending event: EFI_SUCCESS when the object took it, EFI_UNSUPPORTED when it did not.
    virtual EFI_STATUS HandleAction(UI_INPUT&) { return EFI_UNSUPPORTED; }
};
