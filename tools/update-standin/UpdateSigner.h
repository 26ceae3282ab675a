#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace ondrel::tools {

// An Ed25519 key pair made when it is created, as the update stand-in signs its packages.
class UpdateSigner {
public:
    UpdateSigner();
    ~UpdateSigner();
    UpdateSigner(const UpdateSigner&) = delete;
    UpdateSigner& operator=(const UpdateSigner&) = delete;

    // The raw public key as 64 hexadecimal digits: the build setting ONDREL_UPDATE_PUBKEY.
    std::string publicKeyHex() const;
    // The 64 raw bytes of the signature.
    std::string sign(std::string_view bytes) const;

private:
    struct KeyRelease {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyRelease> key_;
};

} // namespace ondrel::tools
