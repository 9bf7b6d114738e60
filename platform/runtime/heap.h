// The driver's heap, beneath malloc and operator new.
#pragma once

#include <cstddef>

// Gives memory that the heap keeps for reuse back to the firmware, for when a large user such as setup has finished.
void TrimHeap();

// A one-slot hand-over: the next `operator new` of at most `size` bytes returns `block` instead of allocating, so that
// a container's growth into a block that was already obtained cannot fail. Take it back before anything else runs.
void HandOverNextAllocation(void* block, size_t size);
// The block if nothing took it, or null.
void* TakeBackHandOver();
