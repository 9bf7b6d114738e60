#include "engine/boot/security/password_hash.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/build_settings.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/services.h"
#include "platform/runtime/sha256.h"
#include "platform/runtime/text.h"

namespace {

// Each guess costs this many rounds of HMAC, about a tenth of a second on an emulated machine.
constexpr uint32_t kIterations = 2048;
constexpr size_t kHmacBlockSize = 64;
constexpr size_t kLongestPassword = 20;

using Key = std::array<uint8_t, kHmacBlockSize>;

// Wiped on the way out, since each holds the password or a step of its hash.
template <size_t N>
struct SecretBytes : std::array<uint8_t, N> {
    ~SecretBytes() { WipeMemory(this->data(), N); }
};

bool IsZero(std::span<const uint8_t> bytes) {
    return std::ranges::all_of(bytes, [](uint8_t byte) { return byte == 0; });
}

// The text as the prompts compare it: at most 20 characters, letters in capitals, zero-padded UTF-16.
SecretBytes<kLongestPassword * sizeof(char16_t)> NormalText(std::u16string_view text) {
    SecretBytes<kLongestPassword * sizeof(char16_t)> normal{};
    for (size_t index = 0; index < std::min(text.size(), kLongestPassword) && text[index] != 0; ++index) {
        const char16_t character = AsciiUpper(text[index]);
        std::memcpy(normal.data() + index * sizeof(char16_t), &character, sizeof character);
    }
    return normal;
}

struct Hmac {
    SecretBytes<kHmacBlockSize> inner{}, outer{};

    explicit Hmac(std::span<const uint8_t> key) {
        // The key is never longer than a block here, so it is used as it stands.
        for (size_t index = 0; index < kHmacBlockSize; ++index) {
            const uint8_t byte = index < key.size() ? key[index] : 0;
            inner[index] = byte ^ 0x36;
            outer[index] = byte ^ 0x5C;
        }
    }

    Sha256Digest Of(std::span<const uint8_t> first, std::span<const uint8_t> second = {}) const {
        SecretBytes<kHmacBlockSize + kPasswordSaltSize + sizeof(Sha256Digest) + 4> message;
        const size_t size = kHmacBlockSize + first.size() + second.size();
        std::ranges::copy(inner, message.begin());
        std::ranges::copy(first, message.begin() + kHmacBlockSize);
        std::ranges::copy(second, message.begin() + kHmacBlockSize + first.size());
        const Sha256Digest innerDigest = Sha256(std::span(message).first(size));
        std::ranges::copy(outer, message.begin());
        std::ranges::copy(innerDigest, message.begin() + kHmacBlockSize);
        return Sha256(std::span(message).first(kHmacBlockSize + innerDigest.size()));
    }
};

// PBKDF2 with HMAC-SHA-256, filling `key` whatever its length.
void DeriveKey(std::span<const uint8_t> password, std::span<const uint8_t> salt, std::span<uint8_t> key) {
    const Hmac hmac(password);
    for (uint32_t block = 1; !key.empty(); ++block) {
        const std::array<uint8_t, 4> index = {uint8_t(block >> 24), uint8_t(block >> 16), uint8_t(block >> 8),
                                              uint8_t(block)};
        Sha256Digest step = hmac.Of(salt, index);
        Sha256Digest sum = step;
        for (uint32_t round = 1; round < kIterations; ++round) {
            step = hmac.Of(step);
            for (size_t i = 0; i < sum.size(); ++i) sum[i] ^= step[i];
        }
        const size_t taken = std::min(key.size(), sum.size());
        std::copy_n(sum.begin(), taken, key.begin());
        key = key.subspan(taken);
        WipeMemory(step.data(), step.size());
        WipeMemory(sum.data(), sum.size());
    }
}

// A salt need not be secret, only unlikely to come again: the clock, the cycle counter and a count will do.
void NewSalt(std::span<uint8_t> salt) {
    static uint64_t count = 0;
    struct {
        uint64_t cycles;
        uint64_t count;
        EFI_TIME time;
    } seed{ReadTsc(), ++count, {}};
    gRT->GetTime(&seed.time, nullptr);
    const Sha256Digest digest = Sha256(BytesOf(seed));
    std::copy_n(digest.begin(), salt.size(), salt.begin());
    // The forms and the text-mode control tell a set password by its first character.
    salt[0] |= 1;
}

bool SameBytes(std::span<const uint8_t> left, std::span<const uint8_t> right) {
    // Every byte is looked at, so the time taken tells nothing of where a guess went wrong.
    uint8_t difference = 0;
    for (size_t index = 0; index < left.size(); ++index) difference |= left[index] ^ right[index];
    return difference == 0;
}

// Zero-padded text of at most 20 characters, each one that the prompts take.
std::optional<std::u16string> TypableText(std::span<const char16_t> characters) {
    std::u16string text;
    for (const char16_t character : characters) {
        if (character == 0) break;
        if (character < u' ' || character > u'~') return std::nullopt;
        text.push_back(character);
    }
    const bool padded = std::ranges::all_of(characters.subspan(text.size()), [](char16_t c) { return c == 0; });
    if (!padded || text.empty()) return std::nullopt;
    return text;
}

}  // namespace

PoolBuffer HashPassword(std::u16string_view text, size_t size) {
    if (size < kSmallestHashedPassword) return {};
    PoolBuffer stored = PoolBuffer::Allocate(size);
    if (!stored || text.empty() || text.front() == 0) return stored;
    const std::span<uint8_t> bytes = stored.Bytes();
    NewSalt(bytes.first(kPasswordSaltSize));
    DeriveKey(NormalText(text), bytes.first(kPasswordSaltSize), bytes.subspan(kPasswordSaltSize));
    return stored;
}

bool PasswordHashMatches(std::u16string_view typed, std::span<const uint8_t> stored) {
    if (stored.size() < kSmallestHashedPassword || IsZero(stored)) return false;
    PoolBuffer key = PoolBuffer::Allocate(stored.size() - kPasswordSaltSize);
    if (!key) return false;
    DeriveKey(NormalText(typed), stored.first(kPasswordSaltSize), key.Bytes());
    const bool matches = SameBytes(key.Bytes(), stored.subspan(kPasswordSaltSize));
    WipeMemory(key.data(), key.size());
    return matches;
}

std::optional<std::u16string> RecoverOldPassword(std::span<const uint8_t> stored) {
    std::array<char16_t, kLongestPassword> masked{}, plain{};
    std::memcpy(masked.data(), stored.data(), std::min(stored.size(), sizeof masked));
    plain = masked;
    // The mask of each character was its position, from 1, times the multiplier of the build.
    for (size_t index = 0; index < masked.size(); ++index) {
        masked[index] = static_cast<char16_t>(masked[index] ^ ((index + 1) * kPasswordMultiplier));
    }
    // Factory tools stored capitals without the mask; a masked character is never a printable one.
    std::optional<std::u16string> text = TypableText(masked);
    if (!text) text = TypableText(plain);
    WipeMemory(masked.data(), sizeof masked);
    WipeMemory(plain.data(), sizeof plain);
    return text;
}
