// Calling the Config Access callback of the driver that owns a question, and doing what it asks for.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/setup_records.h"

enum ENGINE_ACTION : uint32_t {
    ENGINE_ACTION_CHANGING = 1,
    ENGINE_ACTION_RETRIEVE = 2,
    ENGINE_ACTION_FORM_OPEN = 3,
    ENGINE_ACTION_FORM_CLOSE = 4,
    ENGINE_ACTION_DEFAULT_STANDARD = 0x1000,
    ENGINE_ACTION_DEFAULT_MANUFACTURING = 0x1001,
};

extern bool gInDriverCallback;  // Another driver's Config Access member is running.
extern bool gCallbackActive;    // The engine is sending question callbacks.
extern uint64_t gCurrentBrowserAction;
// The page that the graphical setup shows; it sets this.
extern uint32_t gCurrentPageIndex;

// Before a value is changed: keep the working value for the next callback. Null only forgets the kept one.
void SaveOldQuestionValue(const CONTROL_INFO* control);
// Keep a typed password, not encoded, for the next callback. It is padded with zeros to the question's width.
void SaveNewQuestionValue(const CONTROL_INFO& control, std::span<const uint8_t> value);
// Keep what the user chose for a question without a varstore, for the next callback.
void SaveUnstoredQuestionValue(std::span<const uint8_t> value);

// Sends the working value. With a kept old value the cache holds that during the call, and still does when the driver
// refuses. A CHANGING that succeeds, or that the driver leaves alone with EFI_UNSUPPORTED, keeps the new value and is
// followed by CHANGED.
EFI_STATUS CallQuestionCallback(const CONTROL_INFO& control, uint16_t questionId, ENGINE_ACTION action);
// CHANGING with the prompt's string id as the value, for action questions that refresh themselves.
EFI_STATUS CallQuestionCallbackOther(const CONTROL_INFO& control, uint16_t questionId);
// Every callback question of every page.
void CallFormCallbacks(ENGINE_ACTION action);

EFI_STATUS CallConfigAccess(EFI_HII_HANDLE handle, uint16_t questionId, uint8_t type, EFI_IFR_TYPE_VALUE* value,
                            uint64_t browserAction);
// Tells the driver that a special question changed.
EFI_STATUS SendQuestionChanged(EFI_HII_HANDLE handle, uint16_t questionId, uint64_t value);
// Routes the configuration string of an ACTION question.
EFI_STATUS RouteActionConfig(const CONTROL_INFO& control);

// Sets one of the flags above while it lives.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), previous_(flag) { flag = true; }
    ~ScopedFlag() { flag_ = previous_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool previous_;
};

// What a driver means when it asks for the browser's data without naming a varstore.
struct CallbackContext {
    EFI_HII_HANDLE hiiHandle = nullptr;
    uint32_t variableIndex = 0;
};

CallbackContext CurrentCallbackContext();

// Makes a context the current one while it lives.
class ScopedCallbackContext {
public:
    explicit ScopedCallbackContext(CallbackContext context);
    ~ScopedCallbackContext();
    ScopedCallbackContext(const ScopedCallbackContext&) = delete;
    ScopedCallbackContext& operator=(const ScopedCallbackContext&) = delete;

private:
    CallbackContext outer_;
};
