#include "core/model/FavKey.h"
#include "core/engine/StreamAddress.h"
#include "core/text/TextFormat.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(StreamAddressTest, WellFormedAddresses) {
    struct Case {
        const char* text;
        bool wellFormed;
    };
    const Case cases[] = {
        {"http://example.test:8080/live/u/p/1.ts", true},
        {"https://example.test/movie/u/p/9.mp4?token=a%20b", true},
        {"rtmp://10.0.0.1/app/stream", true},
        {"http://[::1]:8000/a.ts", true},
        {"udp://@239.0.0.1:1234", true},
        {"file:///home/user/film.mkv", true},
        {"", false},
        {"example.test/live.ts", false},
        {"1http://example.test", false},
        {"http:", false},
        {"http://", false},
        {"http:///live.ts", false},
        {"http://example.test:80a/x", false},
        {"http://example.test/a b.ts", false},
        {"http://example.test/a\tb.ts", false},
        {"http://example.test/%4", false},
        {"http://example.test/%G1", false},
        {"http://example.test/a#b#c", false},
        {"http://example.test/\xC3\xA4.ts", false},
        {"http://example.test/{x}", false},
        {"http://[::1/a.ts", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreamAddress::wellFormed(c.text), c.wellFormed) << c.text;
}

TEST(TextFormatTest, FillsTheFirstPlaceholder) {
    EXPECT_EQ(TextFormat::withArgument("Zu „%s“ hinzugefügt", "Kino"), "Zu „Kino“ hinzugefügt");
    EXPECT_EQ(TextFormat::withArgument("%@ moved", "News"), "News moved");
    EXPECT_EQ(TextFormat::withArgument("%1$s: 100%%", "A"), "A: 100%");
    EXPECT_EQ(TextFormat::withArgument("no placeholder", "A"), "no placeholder");
    // An argument with its own placeholder is not read again.
    EXPECT_EQ(TextFormat::withArgument("%s and %s", "%s"), "%s and %s");
}

TEST(FavKeyTest, ReadsOnlyADecimalListNumber) {
    EXPECT_EQ(FavKey::listId(FavKey::of(12)), 12);
    EXPECT_EQ(FavKey::listId("\x01"
                             "fav:"),
              std::nullopt);
    EXPECT_EQ(FavKey::listId("\x01"
                             "fav:1x"),
              std::nullopt);
    EXPECT_EQ(FavKey::listId("fav:1"), std::nullopt);
    EXPECT_EQ(FavKey::storedListId("__fav__:3"), 3);
    EXPECT_EQ(FavKey::storedListId("__fav__:"), std::nullopt);
}

} // namespace
} // namespace ondrel
