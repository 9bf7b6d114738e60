#include "platform/runtime/lzma.h"

#include <algorithm>
#include <array>

#include "platform/runtime/byte_reader.h"

namespace {

// The chance that the next bit is 0, in 2048ths.
struct Probability {
    static constexpr int kBits = 11;
    uint16_t value = 1 << (kBits - 1);
};

template <int Bits>
using BitTree = std::array<Probability, 1 << Bits>;

class RangeDecoder {
public:
    explicit RangeDecoder(ByteReader& in) : in_(in) {
        in_.Skip(1);
        code_ = in_.U32BigEndian();
    }

    uint32_t Bit(Probability& probability) {
        constexpr int kAdaptionShift = 5;
        const uint32_t bound = (range_ >> Probability::kBits) * probability.value;
        const bool one = code_ >= bound;
        if (one) {
            code_ -= bound;
            range_ -= bound;
            probability.value -= probability.value >> kAdaptionShift;
        } else {
            range_ = bound;
            probability.value += ((1 << Probability::kBits) - probability.value) >> kAdaptionShift;
        }
        Refill();
        return one;
    }

    // Bits for which 0 and 1 are equally likely.
    uint32_t PlainBits(int count) {
        uint32_t value = 0;
        for (; count > 0; --count) {
            range_ >>= 1;
            const bool one = code_ >= range_;
            if (one) code_ -= range_;
            value = value << 1 | one;
            Refill();
        }
        return value;
    }

    template <size_t Size>
    uint32_t HighBitFirst(std::array<Probability, Size>& tree) {
        uint32_t node = 1;
        while (node < Size) node = node << 1 | Bit(tree[node]);
        return node - Size;
    }

    uint32_t LowBitFirst(Probability* tree, int count) {
        uint32_t value = 0;
        for (uint32_t node = 1, place = 0; count > 0; --count, ++place) {
            const uint32_t bit = Bit(tree[node]);
            node = node << 1 | bit;
            value |= bit << place;
        }
        return value;
    }

    bool RanDry() const { return in_.Overran(); }

private:
    void Refill() {
        if (range_ >= 1 << 24) return;
        range_ <<= 8;
        code_ = code_ << 8 | in_.U8();
    }

    ByteReader& in_;
    uint32_t range_ = UINT32_MAX;
    uint32_t code_;
};

constexpr size_t kMostPositionStates = 16;
constexpr uint32_t kShortestMatch = 2;

struct LengthModel {
    Probability beyondShort, beyondMedium;
    BitTree<3> shortLengths[kMostPositionStates], mediumLengths[kMostPositionStates];
    BitTree<8> longLengths;

    uint32_t Decode(RangeDecoder& bits, size_t positionState) {
        if (!bits.Bit(beyondShort)) return kShortestMatch + bits.HighBitFirst(shortLengths[positionState]);
        if (!bits.Bit(beyondMedium)) return kShortestMatch + 8 + bits.HighBitFirst(mediumLengths[positionState]);
        return kShortestMatch + 16 + bits.HighBitFirst(longLengths);
    }
};

// A distance is a slot, which gives its two highest bits and their place, and then the lower bits.
struct DistanceModel {
    static constexpr uint32_t kFirstPlainSlot = 14;
    static constexpr int kAlignBits = 4;

    BitTree<6> slots[4];
    Probability nearBits[115];
    BitTree<kAlignBits> alignBits;

    uint32_t Decode(RangeDecoder& bits, uint32_t length) {
        const uint32_t slot = bits.HighBitFirst(slots[std::min<size_t>(length - kShortestMatch, std::size(slots) - 1)]);
        if (slot < 4) return slot;
        const int count = static_cast<int>(slot / 2 - 1);
        const uint32_t base = (2 | (slot & 1)) << count;
        if (slot < kFirstPlainSlot) return base + bits.LowBitFirst(nearBits + base - slot, count);
        const uint32_t middle = bits.PlainBits(count - kAlignBits) << kAlignBits;
        return base + middle + bits.LowBitFirst(alignBits.data(), kAlignBits);
    }
};

// A tree for a plain literal, and one for each bit of the byte that a match would have continued with.
using LiteralModel = std::array<Probability, 3 * 256>;

struct Properties {
    uint32_t contextBits, literalPositionBits, positionBits;
};

class Decoder {
public:
    Decoder(ByteReader& in, Properties properties, LiteralModel* literals, std::span<uint8_t> out)
        : bits_(in), properties_(properties), literals_(literals), out_(out) {}

    bool Run() {
        while (position_ < out_.size() && !bits_.RanDry()) {
            const size_t positionState = position_ & ((1u << properties_.positionBits) - 1);
            if (!bits_.Bit(isMatch_[state_][positionState])) {
                DecodeLiteral();
            } else if (!Copy(bits_.Bit(isRepeat_[state_]) ? DecodeRepeat(positionState) : DecodeMatch(positionState))) {
                return false;
            }
        }
        return !bits_.RanDry();
    }

private:
    // The state remembers the kinds of the last few symbols.
    static constexpr size_t kStates = 12;
    static constexpr uint8_t kStateAfterLiteral[kStates] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};
    bool LastWasLiteral() const { return state_ < 7; }

    void DecodeLiteral() {
        const uint32_t previous = position_ ? out_[position_ - 1] : 0;
        const size_t place = position_ & ((1u << properties_.literalPositionBits) - 1);
        LiteralModel& model = literals_[place << properties_.contextBits | previous >> (8 - properties_.contextBits)];

        uint32_t symbol = 1;
        bool agrees = !LastWasLiteral();
        const uint32_t expected = agrees ? out_[position_ - distances_[0] - 1] : 0;
        for (int shift = 7; shift >= 0; --shift) {
            const uint32_t expectedBit = expected >> shift & 1;
            const uint32_t bit = bits_.Bit(model[(agrees ? (1 + expectedBit) * 256 : 0) + symbol]);
            agrees = agrees && bit == expectedBit;
            symbol = symbol << 1 | bit;
        }
        out_[position_++] = static_cast<uint8_t>(symbol);
        state_ = kStateAfterLiteral[state_];
    }

    // Both give a length and leave the distance first among the recent ones.
    uint32_t DecodeMatch(size_t positionState) {
        const uint32_t length = matchLengths_.Decode(bits_, positionState);
        MoveToFront(distances_.size() - 1);
        distances_[0] = distanceModel_.Decode(bits_, length);
        state_ = LastWasLiteral() ? 7 : 10;
        return length;
    }

    uint32_t DecodeRepeat(size_t positionState) {
        size_t age = 0;
        while (age < std::size(isOlder_) && bits_.Bit(isOlder_[age][state_])) ++age;
        if (age == 0 && !bits_.Bit(isLongRepeat_[state_][positionState])) {
            state_ = LastWasLiteral() ? 9 : 11;
            return 1;
        }
        MoveToFront(age);
        state_ = LastWasLiteral() ? 8 : 11;
        return repeatLengths_.Decode(bits_, positionState);
    }

    void MoveToFront(size_t age) {
        std::rotate(distances_.begin(), distances_.begin() + age, distances_.begin() + age + 1);
    }

    // An end marker before the stated size also fails here: its distance is the largest there is.
    bool Copy(uint32_t length) {
        if (distances_[0] >= position_ || length > out_.size() - position_) return false;
        for (; length > 0; --length, ++position_) out_[position_] = out_[position_ - distances_[0] - 1];
        return true;
    }

    RangeDecoder bits_;
    const Properties properties_;
    LiteralModel* const literals_;
    const std::span<uint8_t> out_;
    size_t position_ = 0;
    size_t state_ = 0;
    std::array<uint32_t, 4> distances_{};  // Each less one, the latest first.
    Probability isMatch_[kStates][kMostPositionStates], isLongRepeat_[kStates][kMostPositionStates];
    Probability isRepeat_[kStates], isOlder_[3][kStates];
    LengthModel matchLengths_, repeatLengths_;
    DistanceModel distanceModel_;
};

}  // namespace

EFI_STATUS LzmaDecompress(std::span<const uint8_t> stream, PoolBuffer& unpacked) {
    ByteReader in(stream);
    const uint32_t packed = in.U8();
    const Properties properties{packed % 9, packed / 9 % 5, packed / 45};
    in.Skip(sizeof(uint32_t));  // The dictionary's size: the whole output serves as the dictionary.
    const auto size = static_cast<uint32_t>(in.U64());
    if (in.AtEnd() || 1u << properties.positionBits > kMostPositionStates) return EFI_INVALID_PARAMETER;

    const size_t literalCount = size_t{1} << (properties.contextBits + properties.literalPositionBits);
    const std::unique_ptr<LiteralModel[]> literals(new (std::nothrow) LiteralModel[literalCount]);
    PoolBuffer out = size ? PoolBuffer::Adopt(PoolAlloc(size), size) : PoolBuffer();
    if (!literals || out.size() != size) return EFI_OUT_OF_RESOURCES;
    if (!Decoder(in, properties, literals.get(), out.Bytes()).Run()) return EFI_INVALID_PARAMETER;
    unpacked = std::move(out);
    return EFI_SUCCESS;
}
