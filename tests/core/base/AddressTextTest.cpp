/*
 * Runs one table of socket families and raw address bytes through addressText and compares each
 * result with the expected text, or with no text at all. The IPv6 rows pin down the shortened
 * form: lower-case groups without leading zeros, with one run of zero groups written as "::".
 */
#include "core/base/AddressText.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <vector>

using namespace ondrel;

TEST(AddressText, FixedForms) {
    const struct {
        int family;
        std::vector<uint8_t> address;
        // Empty where the bytes do not fit the family: three bytes for AF_INET, four for AF_INET6,
        // or a family that is neither.
        std::optional<std::string> text;
    } cases[] = {
        {AF_INET, {192, 168, 1, 1}, "192.168.1.1"},
        {AF_INET, {0, 0, 0, 0}, "0.0.0.0"},
        {AF_INET6, std::vector<uint8_t>(16, 0), "::"},
        {AF_INET6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {AF_INET6, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "1::"},
        {AF_INET6, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "fe80::1"},
        // The first of two equally long zero runs is the one shortened.
        {AF_INET6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, "2001:db8::1:0:0:1"},
        // A lone zero group stays written.
        {AF_INET6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, "2001:db8:0:1:1:1:1:1"},
        {AF_INET6,
         {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0xff, 0, 0, 0x42, 0x83, 0x29},
         "2001:db8::ff00:42:8329"},
        // Mapped IPv4 stays in groups, lower case.
        {AF_INET6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xc0, 0, 0x02, 0x01}, "::ffff:c000:201"},
        {AF_INET6, {0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEF, 0}, "abcd::ef00"},
        {AF_INET, {10, 0, 0}, std::nullopt},
        {AF_INET6, {10, 0, 0, 1}, std::nullopt},
        {AF_UNSPEC, {10, 0, 0, 1}, std::nullopt},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the expected text names the row.
    for (const auto& c : cases)
        EXPECT_EQ(addressText(c.family, c.address), c.text) << c.text.value_or("none");
}
