#include "tests/sim/devices/keyboard.h"

#include "tests/sim/firmware/events.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

void CheckForKey(EFI_EVENT event, void*) {
    if (Keyboard::Get().Pending()) {
        Events::Get().SignalEvent(event);
    } else {
        Events::Get().NoteIdlePoll();
    }
}

}  // namespace

void Keyboard::PowerOn(EFI_SYSTEM_TABLE& system) {
    constexpr auto reset = [](auto, bool) {
        Get().Clear();
        return EFI_SUCCESS;
    };
    input_.Reset = reset;
    input_.ReadKeyStroke = [](auto, EFI_INPUT_KEY* key) {
        if (!key) return EFI_INVALID_PARAMETER;
        EFI_KEY_DATA data{};
        const EFI_STATUS status = Get().Read(&data);
        if (!EFI_ERROR(status)) *key = data.Key;
        return status;
    };
    input_.WaitForKey = Events::Get().CreateWaitEvent(CheckForKey);
    inputEx_.Reset = reset;
    inputEx_.ReadKeyStrokeEx = kMember<&Keyboard::Read>;
    inputEx_.WaitForKeyEx = Events::Get().CreateWaitEvent(CheckForKey);
    inputEx_.SetState = kSucceeds;

    system.ConIn = &input_;
    system.ConsoleInHandle = Handles::Get().Install(&inputEx_, Handles::Get().Install(&input_));
}

EFI_STATUS Keyboard::Read(EFI_KEY_DATA* data) {
    if (!data) return EFI_INVALID_PARAMETER;
    if (keys_.empty()) {
        // A key that the test presses meanwhile belongs to the next read: this one may be draining the buffer.
        Events::Get().NoteIdlePoll();
        return EFI_NOT_READY;
    }
    const Key key = keys_.front();
    keys_.pop_front();
    *data = {{key.scanCode, key.character},
             {EFI_SHIFT_STATE_VALID | key.modifiers, static_cast<uint8_t>(EFI_TOGGLE_STATE_VALID | key.toggles)}};
    Processor::Get().NoteInput();
    return EFI_SUCCESS;
}

}  // namespace sim
