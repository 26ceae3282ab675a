/*
 * Checks how public keys are read from hex text and which signatures verify. UpdateSigner supplies
 * the key text and the signatures, and parsePublicKey turns that text into the key that verify
 * takes.
 */
#include "core/update/UpdateSignature.h"

#include "tools/update-standin/UpdateSigner.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(UpdateSignatureTest, PublicKeyText) {
    // 64 hex digits make 32 bytes, and two digits 'a' give the byte 0xaa. Either letter case is
    // accepted, any other length is not.
    const std::string hex(64, 'a');
    ASSERT_TRUE(UpdateSignature::parsePublicKey(hex));
    EXPECT_EQ((*UpdateSignature::parsePublicKey(hex))[0], 0xaa);
    EXPECT_TRUE(UpdateSignature::parsePublicKey(std::string(64, 'F')));
    EXPECT_FALSE(UpdateSignature::parsePublicKey(std::string(63, 'a')));
    EXPECT_FALSE(UpdateSignature::parsePublicKey(std::string(66, 'a')));
    EXPECT_FALSE(UpdateSignature::parsePublicKey(std::string(63, 'a') + "g"));
    EXPECT_FALSE(UpdateSignature::parsePublicKey(""));
}

TEST(UpdateSignatureTest, VerifiesOnlyTheSignedBytesUnderTheirKey) {
    const tools::UpdateSigner signer;
    const tools::UpdateSigner stranger;
    const auto key = *UpdateSignature::parsePublicKey(signer.publicKeyHex());
    const std::string message = "package bytes";
    const std::string signature = signer.sign(message);
    EXPECT_TRUE(UpdateSignature::verify(key, message, signature));
    EXPECT_FALSE(UpdateSignature::verify(key, "package bytez", signature));
    EXPECT_FALSE(UpdateSignature::verify(key, message, stranger.sign(message)));
    // A signature that is cut short or has a byte too many must give false, not an error.
    EXPECT_FALSE(UpdateSignature::verify(key, message, signature.substr(0, 63)));
    EXPECT_FALSE(UpdateSignature::verify(key, message, signature + "x"));
    EXPECT_FALSE(UpdateSignature::verify(key, message, ""));
    // An empty message can be signed like any other; only an empty signature is refused.
    EXPECT_TRUE(UpdateSignature::verify(key, "", signer.sign("")));
}

} // namespace
} // namespace ondrel
