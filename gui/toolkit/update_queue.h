// View listeners, and the queue that tells them of a change later, once the change is complete.
#pragma once

#include <cstdint>

#include "gui/toolkit/ref_counted.h"

// What a view reports. A listener hears every value that shares a bit with its mask, so the last two overlap others.
enum VIEW_CHANGE : uint64_t {
    VIEW_X_CHANGED = 1,
    VIEW_Y_CHANGED = 2,
    VIEW_WIDTH_CHANGED = 4,
    VIEW_HEIGHT_CHANGED = 8,
    VIEW_MARKED_DIRTY = 16,
    VIEW_BROUGHT_TO_FRONT = 17,
    VIEW_LAID_OUT = 18,
};

class CViewListener : public CRefCounted {
public:
    CViewListener();
    void SetPending();
    virtual void OnUpdate() {}

protected:
    ~CViewListener() override;

private:
    friend class CUpdateQueue;
    bool pending_ = false;
    CViewListener* previous_ = nullptr;
    CViewListener* next_ = nullptr;
};

class CUpdateQueue {
public:
    static CUpdateQueue& Instance();
    // Updates the pending listeners until none is left. An update may destroy any listener.
    void Process();

private:
    friend class CViewListener;
    bool pending_ = false;
    CViewListener* head_ = nullptr;
};
