#pragma once

#include <array>
#include <optional>
#include <string_view>

// The detached Ed25519 signature of an update package, checked against the build's key
// before anything of the package is unpacked.
namespace ondrel::UpdateSignature {

inline constexpr size_t kKeyBytes = 32;
inline constexpr size_t kSignatureBytes = 64;

using PublicKey = std::array<unsigned char, kKeyBytes>;

// The raw public key written as 64 hexadecimal digits; absent for anything else.
std::optional<PublicKey> parsePublicKey(std::string_view hex);

// Whether the signature (64 raw bytes) signs exactly these bytes under the key.
bool verify(const PublicKey& key, std::string_view message, std::string_view signature);

} // namespace ondrel::UpdateSignature
