/*
 * Makes one Ed25519 key pair through OpenSSL and holds it for the object's lifetime, so signatures
 * from sign() verify against the key publicKeyHex() gives. Failed OpenSSL calls surface as
 * std::runtime_error.
 */
#include "tools/update-standin/UpdateSigner.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace ondrel::tools {

void UpdateSigner::KeyRelease::operator()(EVP_PKEY* key) const {
    EVP_PKEY_free(key);
}

UpdateSigner::UpdateSigner() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    // The chain stops at the first failure, a null context included; the context is then freed
    // before the throw, so neither path leaks it.
    const bool made = context && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &key) == 1;
    EVP_PKEY_CTX_free(context);
    if (!made) throw std::runtime_error("cannot make an Ed25519 key");
    key_.reset(key);
}

UpdateSigner::~UpdateSigner() = default;

std::string UpdateSigner::publicKeyHex() const {
    unsigned char raw[32];
    size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key_.get(), raw, &size) != 1 || size != sizeof raw)
        throw std::runtime_error("cannot read the public key");
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : raw) {
        // High half first: 0xa7 gives 'a' (10), then '7'.
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string UpdateSigner::sign(std::string_view bytes) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::string signature(64, '\0');
    size_t size = signature.size();
    // Ed25519 hashes internally, so the digest argument stays null and the message goes through in
    // a single EVP_DigestSign call.
    const bool signedOk =
        context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_.get()) == 1 &&
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
    EVP_MD_CTX_free(context);
    if (!signedOk || size != 64) throw std::runtime_error("cannot sign");
    return signature;
}

} // namespace ondrel::tools
