/*
 * Checks that playlists saved in older encodings parse to the same catalog as their UTF-8
 * counterparts. playlistUtf8 returns nullopt when the text can stay as it is and the converted
 * text otherwise, and parseAll must cope with either kind of input. Fixture pairs are compared
 * whole, while short texts built in the tests cover stray bytes and UTF-16.
 */
#include "core/sources/m3u/M3UEncoding.h"

#include "core/sources/m3u/M3UParser.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

std::string fixture(const std::string& name) {
    return test::readFile(std::string(ONDREL_FIXTURES) + "/m3u/" + name);
}

TEST(M3UEncoding, LegacyPlaylistsReadAsTheirUtf8Originals) {
    struct Case {
        const char* legacy;
        const char* original;
        size_t channels;
    } cases[] = {
        {"russian-windows-1251.m3u", "russian-utf-8.m3u", 58},
        {"latin-windows-1252.m3u", "latin-utf-8.m3u", 20},
    };
    for (const auto& c : cases) {
        const M3UCatalog legacy = M3UParser::parseAll(fixture(c.legacy), 3, true);
        const M3UCatalog original = M3UParser::parseAll(fixture(c.original), 3, true);
        // The count is checked first because two empty catalogs would also compare equal.
        ASSERT_EQ(legacy.channels.size(), c.channels) << c.legacy;
        EXPECT_EQ(legacy, original) << c.legacy;
    }
    const M3UCatalog russian = M3UParser::parseAll(fixture("russian-windows-1251.m3u"), 3, true);
    EXPECT_EQ(russian.channels[0].name, "Первый канал");
    EXPECT_EQ(russian.channels[0].grp, "Федеральные");
    EXPECT_EQ(M3UParser::parseAll(fixture("latin-windows-1252.m3u"), 3, true).channels[0].name, "Télé 5");
}

TEST(M3UEncoding, Utf8TextIsLeftAsItIs) {
    for (const char* name : {"russian-utf-8.m3u", "latin-utf-8.m3u"})
        EXPECT_EQ(m3u::playlistUtf8(fixture(name)), std::nullopt) << name;
    EXPECT_EQ(m3u::playlistUtf8("#EXTM3U\n"), std::nullopt);
}

TEST(M3UEncoding, StrayBytesInUtf8OrTooLittleToTellBecomeReplacements) {
    // Mostly UTF-8: the stray byte is a fault, the other names keep their letters.
    std::string utf8 = fixture("russian-utf-8.m3u");
    // The byte goes between the comma and the name. E9 opens a three-byte UTF-8 sequence, but the
    // letter after it starts with a lead byte of its own, so only E9 is replaced and the name
    // stays whole.
    utf8.insert(utf8.find(",Россия 1") + 1, "\xE9");
    const M3UCatalog mixed = M3UParser::parseAll(utf8, 3, true);
    ASSERT_EQ(mixed.channels.size(), 58u);
    EXPECT_EQ(mixed.channels[0].name, "Первый канал");
    EXPECT_EQ(mixed.channels[1].name, "\uFFFDРоссия 1");

    // One legacy word is too little evidence for any encoding.
    EXPECT_EQ(m3u::playlistUtf8("#EXTM3U\n#EXTINF:-1,T\xE9l\xE9 5\nhttp://srv/live/1.ts\n"),
              "#EXTM3U\n#EXTINF:-1,T\uFFFDl\uFFFD 5\nhttp://srv/live/1.ts\n");
}

TEST(M3UEncoding, ByteOrderMarkNamesUtf16) {
    const std::string original = "#EXTM3U\n#EXTINF:-1,Télé 5\nhttp://srv/live/1.ts\n";
    std::string utf16 = "\xFF\xFE";
    // Writes the low byte first, as the FF FE mark announces: é, U+00E9, becomes E9 00. Shifting
    // gives this order on any machine.
    for (char16_t unit : std::u16string(u"#EXTM3U\n#EXTINF:-1,Télé 5\nhttp://srv/live/1.ts\n")) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    const M3UCatalog catalog = M3UParser::parseAll(utf16, 3, true);
    ASSERT_EQ(catalog.channels.size(), 1u);
    EXPECT_EQ(catalog.channels[0].name, "Télé 5");
    // fp has to agree with that of the UTF-8 text, so it can't depend on the bytes as they were
    // saved.
    EXPECT_EQ(catalog.fp, M3UParser::parseAll(original, 3, true).fp);
}

} // namespace
} // namespace ondrel
