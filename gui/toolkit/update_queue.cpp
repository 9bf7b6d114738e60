#include "gui/toolkit/update_queue.h"

CViewListener::CViewListener() {
    CUpdateQueue& queue = CUpdateQueue::Instance();
    next_ = std::exchange(queue.head_, this);
    if (next_) next_->previous_ = this;
}

CViewListener::~CViewListener() {
    (previous_ ? previous_->next_ : CUpdateQueue::Instance().head_) = next_;
    if (next_) next_->previous_ = previous_;
}

void CViewListener::SetPending() {
    pending_ = true;
    CUpdateQueue::Instance().pending_ = true;
}

CUpdateQueue& CUpdateQueue::Instance() {
    static CUpdateQueue queue;
    return queue;
}

void CUpdateQueue::Process() {
    while (std::exchange(pending_, false)) {
        for (CViewListener* listener = head_; listener;) {
            // Held, it stays in the list and its link stays true whatever the update destroys.
            const Ref<CViewListener> hold(listener);
            if (std::exchange(listener->pending_, false)) listener->OnUpdate();
            listener = listener->next_;
        }
    }
}
