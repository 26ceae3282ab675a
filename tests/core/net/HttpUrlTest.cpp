#include "core/net/Http.h"

#include <gtest/gtest.h>

using ondrel::net::isHttpUrl;

TEST(HttpUrl, OnlyAbsoluteHttpAddressesWithAHost) {
    struct Case {
        std::string_view url;
        bool expected;
    } cases[] = {
        {"http://example.com/get.php?username=a&password=b", true},
        {"https://example.com:8443/live/u/p/1.ts", true},
        {"HTTP://EXAMPLE.COM/", true},
        {"http://user:pass@10.0.0.1:8080/", true},
        {"http://[::1]:8080/x", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/list.m3u", false},
        {"rtmp://example.com/live", false},
        {"javascript:alert(1)", false},
        {"example.com/list.m3u", false},
        {"/relative/path", false},
        {"http://", false},
        {"http:///path", false},
        {"", false},
        {"http://exa mple.com/", false},
        {"http://example.com/\r\nX: y", false},
        {std::string_view("http://example.com/\0x", 21), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isHttpUrl(c.url), c.expected) << c.url;
}
