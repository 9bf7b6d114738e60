#include "platform/runtime/fallible.h"

#include "platform/runtime/heap.h"
#include "platform/runtime/services.h"

void* TryAllocate(size_t size) { return ::operator new(size, std::nothrow); }

HandedOverBlock::HandedOverBlock(size_t size) : previousTpl_(gBS->RaiseTPL(TPL_NOTIFY)) {
    void* block = TryAllocate(size);
    if (!block) return;
    HandOverNextAllocation(block, size);
    handedOver_ = true;
}

HandedOverBlock::~HandedOverBlock() {
    if (handedOver_) ::operator delete(TakeBackHandOver());
    gBS->RestoreTPL(previousTpl_);
}
