// A decoder for raw deflate streams (RFC 1951).
#pragma once

#include <cstddef>
#include <cstdint>

enum class InflateResult {
    Complete = 0,
    OutputFull = 1,
    InputEnded = 2,
    BadBlockType = -1,
    BadStoredLength = -2,
    TooManyCodes = -3,
    BadCodeLengthCode = -4,
    NothingToRepeat = -5,
    RepeatTooLong = -6,
    BadLiteralCode = -7,
    BadDistanceCode = -8,
    BadSymbol = -9,
    DistanceTooFar = -10,
};

// Without an output buffer it only counts. Unless a buffer ran out, the lengths become what was produced and consumed.
InflateResult puff(uint8_t* output, size_t* outputLength, const uint8_t* input, size_t* inputLength);
