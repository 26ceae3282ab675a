/*
 * Reads an Ed25519 public key from hexadecimal text and checks detached signatures with OpenSSL. A
 * key must be parsed before verify can be called with it, and failures come back as an absent key
 * or false.
 */
#include "core/update/UpdateSignature.h"

#include "core/net/UrlCoding.h"

#include <memory>
#include <openssl/evp.h>

namespace ondrel::UpdateSignature {
namespace {

// These deleters let unique_ptr free the OpenSSL objects on every return path of verify.
struct KeyRelease {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextRelease {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

std::optional<PublicKey> parsePublicKey(std::string_view hex) {
    // Checked before the loop, whose highest index is 2 * 31 + 1 = 63.
    if (hex.size() != 2 * kKeyBytes) return std::nullopt;
    PublicKey key{};
    for (size_t i = 0; i < kKeyBytes; ++i) {
        const int high = net::hexDigitValue(hex[2 * i]);
        const int low = net::hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two digits make one byte, the high one first: "2f" gives 2 * 16 + 15 = 47.
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return key;
}

bool verify(const PublicKey& key, std::string_view message, std::string_view signature) {
    if (signature.size() != kSignatureBytes) return false;
    std::unique_ptr<EVP_PKEY, KeyRelease> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    std::unique_ptr<EVP_MD_CTX, ContextRelease> context(EVP_MD_CTX_new());
    if (!publicKey || !context) return false;
    // Ed25519 signs the message itself, so it takes no digest and one call over all bytes.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1) return false;
    // Only 1 means a match. OpenSSL may also answer with a negative number on errors, which would
    // read as true without the comparison.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

} // namespace ondrel::UpdateSignature
