/*
 * Checks the support mail: its body of device and program facts, and the mailto address that
 * carries subject and body.
 */
#include "core/settings/SupportMail.h"

#include <gtest/gtest.h>
#include <string>

namespace ondrel {
namespace {

const SupportMail::Facts kFacts{
    .deviceId = "AB:CD:EF:01", .version = "2.10.3", .variant = "gelistirme", .system = "Debian GNU/Linux 13"};

TEST(SupportMailTest, WithoutAnIntroTheBodyHasThreeLinesAndNoTrailingFeed) {
    EXPECT_EQ(SupportMail::body(std::nullopt, kFacts),
              "Ger\u00e4te-ID: AB:CD:EF:01\nApp: Ondrel Player 2.10.3 (gelistirme)\nDebian GNU/Linux 13");
}

TEST(SupportMailTest, TheIntroIsTheFirstOfFourLines) {
    EXPECT_EQ(SupportMail::body(std::string("Bitte l\u00f6schen"), kFacts),
              "Bitte l\u00f6schen\nGer\u00e4te-ID: AB:CD:EF:01\nApp: Ondrel Player 2.10.3 (gelistirme)\n"
              "Debian GNU/Linux 13");
}

TEST(SupportMailTest, NoTextCanAddAQueryItemOrAFragment) {
    // Raw, the "&" would start a cc field and the "#" a fragment. A space becomes %20 because mail
    // programs take a plus sign literally.
    const std::string address = SupportMail::address("help@example.org", "a&cc=x@y.z#f", "b?c=d\ne+f g");
    EXPECT_EQ(address, "mailto:help@example.org?subject=a%26cc%3Dx%40y.z%23f&body=b%3Fc%3Dd%0Ae%2Bf%20g");
}

TEST(SupportMailTest, NonLatinLettersAreEncodedByteByByte) {
    // Two letters give four escapes, because each is two bytes in UTF-8: U+041F is D0 9F and
    // U+0440 is D1 80.
    EXPECT_EQ(SupportMail::percentEncoded("\u041f\u0440"), "%D0%9F%D1%80");
    EXPECT_EQ(SupportMail::percentEncoded("A-z_0.9~"), "A-z_0.9~");
}

} // namespace
} // namespace ondrel
