#include "update/net/archive/inflate.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr size_t kLongestCode = 15;
constexpr size_t kFixedLiterals = 288, kMostLiterals = 286, kMostDistances = 30;
constexpr uint32_t kEndOfBlock = 256, kFirstLength = 257, kLastLength = 285;
constexpr uint32_t kShortestMatch = 3, kLongestMatch = 258;
constexpr uint32_t kRepeatPrevious = 16, kFewZeros = 17;
constexpr uint8_t kCodeLengthOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum BlockType : uint32_t { kStored, kFixedCodes, kDescribedCodes };

// A canonical Huffman code. The codes of each length are consecutive numbers, given to the symbols in their order.
class HuffmanCode {
public:
    constexpr explicit HuffmanCode(std::span<const uint8_t> lengths) {
        for (size_t length = 1; length <= kLongestCode; ++length) {
            Range& range = ranges_[length];
            range.firstCode = (ranges_[length - 1].firstCode + ranges_[length - 1].count) * 2;
            range.firstIndex = used_;
            for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
                if (lengths[symbol] == length) symbols_[used_++] = static_cast<uint16_t>(symbol);
            }
            range.count = used_ - range.firstIndex;
        }
    }

    bool IsComplete() const { return CodeSpaceTaken() == 1u << kLongestCode; }
    // A single code cannot fill the code space, and need not.
    bool IsUsable() const { return IsComplete() || used_ <= 1; }

    bool Lookup(uint32_t code, size_t length, uint32_t& symbol) const {
        const Range& range = ranges_[length];
        if (code - range.firstCode >= range.count) return false;
        symbol = symbols_[range.firstIndex + code - range.firstCode];
        return true;
    }

private:
    struct Range {
        uint32_t firstCode = 0, firstIndex = 0, count = 0;
    };
    uint32_t CodeSpaceTaken() const { return ranges_.back().firstCode + ranges_.back().count; }

    std::array<Range, kLongestCode + 1> ranges_{};
    std::array<uint16_t, kFixedLiterals> symbols_{};
    uint32_t used_ = 0;
};

constexpr HuffmanCode kFixedLiteralCode = [] {
    std::array<uint8_t, kFixedLiterals> lengths{};
    lengths.fill(8);
    std::fill(&lengths[144], &lengths[256], 9);
    std::fill(&lengths[256], &lengths[280], 7);
    return HuffmanCode(lengths);
}();

constexpr HuffmanCode kFixedDistanceCode = [] {
    std::array<uint8_t, kMostDistances> lengths{};
    lengths.fill(5);
    return HuffmanCode(lengths);
}();

// The first failure sticks. After it reads give zeros, so each step need only look before it writes or loops.
class Inflater {
public:
    Inflater(uint8_t* output, size_t capacity, std::span<const uint8_t> input)
        : output_(output), capacity_(capacity), input_(input) {}

    InflateResult Run() {
        for (bool last = false; !last && Ok();) {
            last = Bits(1);
            switch (Bits(2)) {
            case kStored: CopyStoredBlock(); break;
            case kFixedCodes: DecodeBlock(kFixedLiteralCode, kFixedDistanceCode); break;
            case kDescribedCodes: DecodeDescribedBlock(); break;
            default: Fail(InflateResult::BadBlockType);
            }
        }
        return result_;
    }

    size_t Produced() const { return produced_; }
    size_t Consumed() const { return (bitPosition_ + 7) / 8; }

private:
    bool Ok() const { return result_ == InflateResult::Complete; }
    void Fail(InflateResult result) {
        if (Ok()) result_ = result;
    }

    uint32_t Bit() {
        if (bitPosition_ / 8 == input_.size()) Fail(InflateResult::InputEnded);
        if (!Ok()) return 0;
        const size_t position = bitPosition_++;
        return input_[position / 8] >> position % 8 & 1;
    }

    uint32_t Bits(uint32_t count) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < count; ++i) value |= Bit() << i;
        return value;
    }

    uint32_t Symbol(const HuffmanCode& huffman) {
        uint32_t code = 0, symbol = 0;
        for (size_t length = 1; length <= kLongestCode; ++length) {
            code = code << 1 | Bit();
            if (huffman.Lookup(code, length, symbol)) return symbol;
        }
        Fail(InflateResult::BadSymbol);
        return 0;
    }

    // Lengths and distances come in groups of symbols; from the third group on, each has one more extra bit.
    uint32_t Magnitude(uint32_t symbol, uint32_t groupSize) {
        if (symbol < 2 * groupSize) return symbol;
        const uint32_t extraBits = symbol / groupSize - 1;
        return ((groupSize + symbol % groupSize) << extraBits) + Bits(extraBits);
    }

    // Makes room for more output; null if there is none or nothing is to be written.
    uint8_t* Extend(size_t count) {
        if (output_ && count > capacity_ - produced_) Fail(InflateResult::OutputFull);
        if (!Ok()) return nullptr;
        produced_ += count;
        return output_ ? output_ + produced_ - count : nullptr;
    }

    void CopyStoredBlock() {
        bitPosition_ = Consumed() * 8;
        const uint32_t length = Bits(16), complement = Bits(16);
        if ((length ^ complement) != UINT16_MAX) return Fail(InflateResult::BadStoredLength);
        const std::span<const uint8_t> rest = input_.subspan(Consumed());
        if (length > rest.size()) return Fail(InflateResult::InputEnded);
        if (uint8_t* to = Extend(length)) std::ranges::copy(rest.first(length), to);
        bitPosition_ += length * 8;
    }

    void CopyMatch(uint32_t lengthSymbol, const HuffmanCode& distances) {
        if (lengthSymbol > kLastLength) return Fail(InflateResult::BadSymbol);
        const uint32_t length =
            lengthSymbol == kLastLength ? kLongestMatch : kShortestMatch + Magnitude(lengthSymbol - kFirstLength, 4);
        const uint32_t distance = 1 + Magnitude(Symbol(distances), 2);
        if (distance > produced_) return Fail(InflateResult::DistanceTooFar);
        uint8_t* to = Extend(length);
        // Byte by byte, because a match may overlap what it writes.
        for (uint32_t i = 0; to && i < length; ++i) to[i] = *(to + i - distance);
    }

    void DecodeBlock(const HuffmanCode& literals, const HuffmanCode& distances) {
        for (uint32_t symbol = Symbol(literals); Ok() && symbol != kEndOfBlock; symbol = Symbol(literals)) {
            if (symbol > kEndOfBlock) {
                CopyMatch(symbol, distances);
            } else if (uint8_t* to = Extend(1)) {
                *to = static_cast<uint8_t>(symbol);
            }
        }
    }

    void ReadCodeLengths(const HuffmanCode& code, std::span<uint8_t> lengths) {
        for (size_t done = 0; done < lengths.size() && Ok();) {
            const uint32_t symbol = Symbol(code);
            if (symbol < kRepeatPrevious) {
                lengths[done++] = static_cast<uint8_t>(symbol);
                continue;
            }
            if (symbol == kRepeatPrevious && done == 0) return Fail(InflateResult::NothingToRepeat);
            const size_t count = symbol == kRepeatPrevious ? 3 + Bits(2)
                                 : symbol == kFewZeros     ? 3 + Bits(3)
                                                           : 11 + Bits(7);
            if (count > lengths.size() - done) return Fail(InflateResult::RepeatTooLong);
            const uint8_t value = symbol == kRepeatPrevious ? lengths[done - 1] : 0;
            std::ranges::fill(lengths.subspan(done, count), value);
            done += count;
        }
    }

    void DecodeDescribedBlock() {
        const size_t literalCount = kFirstLength + Bits(5), distanceCount = 1 + Bits(5), codeLengthCount = 4 + Bits(4);
        if (literalCount > kMostLiterals || distanceCount > kMostDistances) return Fail(InflateResult::TooManyCodes);
        std::array<uint8_t, std::size(kCodeLengthOrder)> codeLengths{};
        for (size_t i = 0; i < codeLengthCount; ++i) codeLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(Bits(3));
        const HuffmanCode lengthCode(codeLengths);
        if (!lengthCode.IsComplete()) return Fail(InflateResult::BadCodeLengthCode);

        std::array<uint8_t, kMostLiterals + kMostDistances> storage{};
        const std::span lengths(storage.data(), literalCount + distanceCount);
        ReadCodeLengths(lengthCode, lengths);
        const HuffmanCode literals(lengths.first(literalCount)), distances(lengths.last(distanceCount));
        if (!literals.IsUsable()) return Fail(InflateResult::BadLiteralCode);
        if (!distances.IsUsable()) return Fail(InflateResult::BadDistanceCode);
        DecodeBlock(literals, distances);
    }

    uint8_t* output_;
    size_t capacity_;
    size_t produced_ = 0;
    std::span<const uint8_t> input_;
    size_t bitPosition_ = 0;
    InflateResult result_ = InflateResult::Complete;
};

}  // namespace

InflateResult puff(uint8_t* output, size_t* outputLength, const uint8_t* input, size_t* inputLength) {
    Inflater inflater(output, *outputLength, {input, *inputLength});
    const InflateResult result = inflater.Run();
    if (result != InflateResult::OutputFull && result != InflateResult::InputEnded) {
        *outputLength = inflater.Produced();
        *inputLength = inflater.Consumed();
    }
    return result;
}
