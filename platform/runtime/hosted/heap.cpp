#include "platform/runtime/heap.h"

// The host's heap keeps nothing back from the simulated firmware.
void TrimHeap() {}
