// CEventManager: the main loop of the graphical setup, and its one source of keys, pointer reports and time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gui/toolkit/application.h"
#include "platform/uefi/private/key_code_input.h"
#include "platform/uefi/protocols/text_input.h"

class CView;

enum GUI_EVENT : uint32_t { GUI_EVENT_RENDER = 1, GUI_EVENT_FLUSH = 2, GUI_EVENT_ANIMATE = 3 };

// Which entry of the focus list Navigate looks for. None of them wraps around.
enum FOCUS_TARGET : uint8_t {
    FOCUS_PREVIOUS = 1,  // enabled
    FOCUS_NEXT = 2,      // enabled
    FOCUS_FIRST = 3,
    FOCUS_LAST = 4,
    FOCUS_LAST_ENABLED = 5,
    FOCUS_FIRST_ENABLED = 6,
    FOCUS_CURRENT = 7,
};

class CEventListener {
public:
    virtual void OnEvent(uint32_t type, uint32_t value) = 0;

protected:
    ~CEventListener() = default;
};

class CPeriodicTimer {
public:
    virtual void OnTimer() = 0;

protected:
    ~CPeriodicTimer() = default;
};

class CKeyHandler {
public:
    virtual void OnKey(uint32_t action) = 0;
    virtual void AddFocusable(CView* /*view*/, bool /*enabled*/) {}
    virtual void FocusFirst() {}
    virtual void Reorder(std::span<CView* const> /*views*/) {}
    virtual void InsertAfter(CView* /*anchor*/, std::span<CView* const> /*views*/) {}
    virtual void RemoveRange(CView* /*anchor*/, std::span<CView* const> /*views*/) {}
    virtual void Clear() {}
    // The focused view; when there is none, or it is disabled, the first enabled one gets the focus.
    virtual CView* GetFocus() { return nullptr; }
    virtual void SetFocus(CView* /*view*/) {}
    virtual void Blur(CView* /*view*/) {}
    // Leaves `found` alone when there is no such entry.
    virtual void Navigate(uint8_t /*target*/, CView*& /*found*/) {}

protected:
    ~CKeyHandler() = default;
};

// Coordinates are screen pixels.
class CPointerHandler {
public:
    virtual void OnMove(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
    virtual void OnLeftDown(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
    virtual void OnLeftUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
    virtual void OnRightDown(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
    virtual void OnRightUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
    virtual void OnThirdButton(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
    virtual void Reset() {}

protected:
    ~CPointerHandler() = default;
};

class CEventManager {
public:
    static CEventManager& Instance();

    // Until `quit` is set.
    void Run();
    // Until `modalExit` is set, or for one pass while `onePass` is set. It serves no page requests or package changes.
    void RunModal();
    // One pass of Run.
    void RunPass();

    // These give the slot taken, or -1 when all are in use.
    int32_t AddListener(CEventListener* listener, uint32_t type, uint32_t value);
    int32_t AddPeriodicTimer(CPeriodicTimer* timer, int32_t periodMilliseconds);
    int32_t AddKeyHandler(CKeyHandler* handler);
    int32_t AddPointerHandler(CPointerHandler* handler);
    void RemovePointerHandler(const CPointerHandler* handler);

    void Notify(uint32_t type);
    // True when something was delivered.
    bool PollKeys();
    // Reads one key without delivering it. False when none is waiting.
    bool TakeKey(KEY_RECORD& key);
    bool PollPointer();
    void RunTimers();
    void BroadcastKey();

    // The focus list, through every key handler.
    void RegisterFocusable(CView* view, bool enabled);
    void ActivateFocus();
    void ClearFocusList();
    void SetFocus(CView* view);
    void Blur(CView* view);
    // Makes sure that something has the focus, and gives it.
    CView* GetFocus();
    // A FOCUS_TARGET's view, or null. The focus does not move.
    CView* Navigate(uint8_t target);
    void Reorder(std::span<CView* const> views);
    void InsertAfter(CView* anchor, std::span<CView* const> views);
    void RemoveRange(CView* anchor, std::span<CView* const> views);

    void ResetPointerHandlers();
    // Releases whatever is pressed or dragged, without a click.
    void CancelPointerInput();

    bool HasKeyCodeInput() const { return keyCodeInput_ != nullptr; }

    bool quit = false;
    bool modalExit = false;
    bool onePass = false;
    // Keys and buttons are read and dropped; the cursor still follows the pointer.
    bool ignoreInput = false;
    bool renderRequest = false;
    bool flushRequest = false;
    bool animationRequest = false;
    // The key being handled, or the last one.
    KEY_RECORD currentKey{};
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    bool leftDown = false;
    CPointerSource* pointerDevice = nullptr;

private:
    struct ListenerSlot {
        CEventListener* listener;
        uint32_t type;
        uint32_t value;
    };
    struct TimerSlot {
        CPeriodicTimer* timer;
        int32_t period;
        uint64_t lastFiring;
    };
    using PointerEvent = void (CPointerHandler::*)(int32_t, int32_t, uint32_t);

    CEventManager();
    void PaintAndPoll();
    bool ReadKeyCode(KEY_RECORD& key);
    void StepButtons(const POINTER_STATE& state);
    void BroadcastPointer(PointerEvent event);
    template <typename Function>
    void ForEachKeyHandler(Function function);

    KeyCodeInputProtocol* keyCodeInput_ = nullptr;
    EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* textInputEx_ = nullptr;
    bool rightDown_ = false;
    std::array<CKeyHandler*, 5> keyHandlers_{};
    std::array<CPointerHandler*, 5> pointerHandlers_{};
    std::array<TimerSlot, 20> timers_{};
    std::array<ListenerSlot, 10> listeners_{};
};
