// How the password record keeps a password: a salted, deliberately slow one-way hash in the password's own bytes.
//
// A stored password is its salt followed by the derived key, both filling the field that a plain text would take,
// so the record keeps its size and layout. All zero still means "no password". Letters are compared without case,
// as the prompts have always taken them.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/runtime/pool.h"

constexpr size_t kPasswordSaltSize = 8;
// The smallest field that holds a salt and a key worth the name.
constexpr size_t kSmallestHashedPassword = kPasswordSaltSize + 8;

// The stored form of the text for a field of `size` bytes, with a salt of its own; an empty text gives all zeros.
// Empty when memory is short or the field is too small for a hash.
PoolBuffer HashPassword(std::u16string_view text, size_t size);

// Whether the typed text is the password that the field holds. A field of all zeros holds none.
bool PasswordHashMatches(std::u16string_view typed, std::span<const uint8_t> stored);

// The text of a password that earlier versions stored reversibly, either masked or as plain capitals. Nothing for
// an empty field or for bytes that no prompt could have taken.
std::optional<std::u16string> RecoverOldPassword(std::span<const uint8_t> stored);
