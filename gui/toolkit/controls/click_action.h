// What a value text does when it is activated.
#pragma once

#include "gui/toolkit/control.h"

// Calls a method of the owner, which is the text itself or one of its ancestors.
template <typename Owner>
Ref<CClickAction> MakeClickAction(Owner* owner, void (Owner::*method)(uint32_t value)) {
    struct Action final : CClickAction {
        Action(Owner* target, void (Owner::*call)(uint32_t)) : owner(target), method(call) {}
        void Invoke(uint32_t value) override { (owner->*method)(value); }

        Owner* owner;
        void (Owner::*method)(uint32_t);
    };
    return Ref<CClickAction>::Adopt(new Action(owner, method));
}
