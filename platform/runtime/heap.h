// The driver's heap, beneath malloc and operator new.
#pragma once

// Gives memory that the heap keeps for reuse back to the firmware, for when a large user such as setup has finished.
void TrimHeap();
