#pragma once

#include <optional>
#include <string>
#include <string_view>

// The stored form of the adult PIN: a salted one-way hash, never the digits.
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
namespace ondrel::PinHash {

// The protected form of a PIN with a new random salt; absent when the system's random source
// fails (the PIN is then not stored).
std::optional<std::string> protect(std::string_view pin);
// Whether a stored value is in the protected form; anything else is a plain PIN of an
// earlier version.
bool isProtected(std::string_view stored);
// The entered text against a stored value of either form, in time independent of where they
// differ. A protected value that does not parse matches nothing.
bool matches(std::string_view stored, std::string_view entered);

} // namespace ondrel::PinHash
