#include "platform/runtime/heap.h"

// The host's heap keeps nothing back from the simulated firmware. The hand-over lives with the host's operator new.
void TrimHeap() {}
