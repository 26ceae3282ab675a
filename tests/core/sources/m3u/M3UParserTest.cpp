/*
 * Feeds small playlist texts to M3UParser and pins down what comes out: the rows of the catalog,
 * its fingerprint, its validity and the helpers that read one line or one address. The large table
 * tests run a whole text through parseAll and flatten the three catalog lists into Row values, so
 * that one comparison covers a channel, a film or an episode. The later tests call the static
 * helpers directly, which tells a grammar error apart from an error in putting entries together.
 * The tests share nothing but the constant playlist id and the Row helpers, so they may run in any
 * order.
 */
#include "core/sources/m3u/M3UParser.h"

#include "core/text/Utf.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

using namespace ondrel;

namespace {

// Passed as the playlist id to parseAll. It comes back as playlistId and as the prefix of the ids,
// so changing it also breaks the literal "7:..." strings expected below.
constexpr int64_t pl = 7;

// What one entry became, in a form that prints well when a row differs.
struct Row {
    std::string kind{}; // "live", "film" or "episode"
    std::string name{};
    std::optional<std::string> group{};
    std::optional<std::string> logo{};
    std::optional<std::string> epg{};
    std::string url{};
    // -1 stands for a channel whose entry gave no number of days, while 0 is an explicit refusal
    // of catch-up. Films and episodes keep the -1 because rowsOf never sets this field for them.
    int64_t archiveDays = -1;
    std::optional<std::string> archiveSource{};
    std::optional<std::string> year{};
    int64_t season = 0, episode = 0;
    // Compares every field, including those a case leaves at their default. A logo or guide id
    // that turns up where none was expected therefore fails the case too.
    bool operator==(const Row&) const = default;
};

// The quotes keep an empty string apart from a missing one in a failure message. This must stay
// above the printer for Row: lookup through the argument type searches only std for an optional
// string, so the call there needs an earlier declaration.
std::ostream& operator<<(std::ostream& out, const std::optional<std::string>& text) {
    return out << (text ? "\"" + *text + "\"" : "none");
}

// gtest finds this through the argument type, which works because it sits in the same namespace as
// Row. Without it a failed comparison would print the object's raw bytes.
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << r.kind << " name=\"" << r.name << "\" group=" << r.group << " logo=" << r.logo
               << " epg=" << r.epg << " url=" << r.url << " days=" << r.archiveDays
               << " source=" << r.archiveSource << " year=" << r.year << " S" << r.season << "E" << r.episode;
}

// Rows come out as channels, then films, then episodes, not in the order of the playlist. A test
// that mixes kinds must therefore look rows up by name instead of by position.
std::vector<Row> rowsOf(const M3UCatalog& catalog) {
    std::vector<Row> rows;
    for (const auto& c : catalog.channels) {
        rows.push_back(
            Row{"live", c.name, c.grp, c.logo, c.epgChannelId, c.streamUrl, c.archiveDays, c.archiveSource});
    }
    for (const auto& v : catalog.vod) {
        // The initializer stops at the address, so the archive fields keep their defaults; year
        // lies behind them in Row and is set separately.
        Row r{"film", v.name, v.category, v.poster, std::nullopt, v.streamUrl};
        r.year = v.year;
        rows.push_back(r);
    }
    for (const auto& s : catalog.series)
        for (const auto& e : s.episodes) {
            // Name and group come from the series, while poster and address come from the episode.
            // A series without episodes gives no row at all.
            Row r{"episode", s.series.name, s.series.category, e.poster, std::nullopt, e.streamUrl};
            r.season = e.season;
            r.episode = e.episode;
            rows.push_back(r);
        }
    return rows;
}

// Shorthand for a channel without logo, guide id or catch-up. A case that expects one of these has
// to spell out the whole Row.
Row live(std::string name, std::optional<std::string> group, std::string url) {
    return Row{"live", std::move(name), std::move(group), std::nullopt, std::nullopt, std::move(url)};
}

} // namespace

TEST(M3UParser, RealShapedEntries) {
    // An entry holds everything after the header line, its address included, and must produce
    // exactly one row.
    struct Case {
        const char* label;
        std::string entry;
        Row expected;
    };
    // The /live/ segment settles the kind by path, so the cases using this address test names,
    // groups and attributes without the guessing applied to bare addresses.
    const std::string liveUrl = "http://srv:8080/live/u/p/1.ts";
    // Several literals are cut in two after a hex escape because such an escape swallows every hex
    // digit that follows: "\x01B" would be one character, not a control and a B. In the control
    // character cases only the control itself goes. The printable rest of an escape sequence
    // stays, so ESC followed by "[31mNews" gives "[31mNews".
    const Case cases[] = {
        {"attributes in the usual order",
         "#EXTINF:-1 tvg-id=\"trt1.tr\" tvg-name=\"TRT 1\" tvg-logo=\"http://l/trt1.png\" group-title=\"TR | "
         "ULUSAL\","
         "TRT 1 HD\n" +
             liveUrl,
         Row{"live", "TRT 1 HD", "TR | ULUSAL", "http://l/trt1.png", "trt1.tr", liveUrl}},
        {"attributes in another order",
         "#EXTINF:-1 group-title=\"DE\" tvg-logo=\"http://l/zdf.png\" tvg-name=\"ZDF\" "
         "tvg-id=\"zdf.de\",ZDF\n" +
             liveUrl,
         Row{"live", "ZDF", "DE", "http://l/zdf.png", "zdf.de", liveUrl}},
        {"quotes missing", "#EXTINF:-1 tvg-id=ard.de group-title=Deutsch,Das Erste\n" + liveUrl,
         Row{"live", "Das Erste", "Deutsch", std::nullopt, "ard.de", liveUrl}},
        {"commas in group and name", "#EXTINF:-1 group-title=\"News, Sport\",CNN, International\n" + liveUrl,
         live("CNN, International", "News, Sport", liveUrl)},
        {"group from #EXTGRP", "#EXTINF:-1,ZDF\n#EXTGRP:  DE Vollprogramm \n" + liveUrl,
         live("ZDF", "DE Vollprogramm", liveUrl)},
        {"group-title wins over #EXTGRP", "#EXTINF:-1 group-title=\"A\",ZDF\n#EXTGRP:B\n" + liveUrl,
         live("ZDF", "A", liveUrl)},
        {"blank group-title falls back to #EXTGRP", "#EXTINF:-1 group-title=\" \",ZDF\n#EXTGRP:B\n" + liveUrl,
         live("ZDF", "B", liveUrl)},
        {"#EXTVLCOPT between entry and address",
         "#EXTINF:-1 group-title=\"X\",Arte\n#EXTVLCOPT:http-user-agent=Foo/1.0\n" + liveUrl,
         live("Arte", "X", liveUrl)},
        {"empty lines between entry and address", "#EXTINF:-1 group-title=\"X\",Arte\n\n\r\n\n" + liveUrl,
         live("Arte", "X", liveUrl)},
        {"single-quoted group, apostrophe in the name",
         "#EXTINF:-1 group-title='Kids',Kids' Time\n" + liveUrl, live("Kids' Time", "Kids", liveUrl)},
        {"guide id of null", "#EXTINF:-1 tvg-id=\"NULL\",A\n" + liveUrl, live("A", std::nullopt, liveUrl)},
        {"guide id of blanks", "#EXTINF:-1 tvg-id=\"   \",A\n" + liveUrl, live("A", std::nullopt, liveUrl)},
        {"guide id before the at sign", "#EXTINF:-1 tvg-id=\" bbc1.uk @SD\",A\n" + liveUrl,
         Row{"live", "A", std::nullopt, std::nullopt, "bbc1.uk", liveUrl}},
        {"name from tvg-name", "#EXTINF:-1 tvg-name=\"  Fox  \",\n" + liveUrl,
         live("Fox", std::nullopt, liveUrl)},
        {"never closed quote", "#EXTINF:-1 group-title=\"G\" tvg-name=\"Broken, Name\n" + liveUrl,
         live("Name", "G", liveUrl)},
        {"lower-case directive", "#extinf:-1 group-title=\"g\",low\n" + liveUrl, live("low", "g", liveUrl)},
        {"address without #EXTINF", liveUrl, live("Kanal 1", std::nullopt, liveUrl)},
        {"address without #EXTINF keeps #EXTGRP", "#EXTGRP:Only\n" + liveUrl,
         live("Kanal 1", "Only", liveUrl)},
        {"non-ASCII names", "#EXTINF:-1 group-title=\"AR | أخبار\",الجزيرة\n" + liveUrl,
         live("الجزيرة", "AR | أخبار", liveUrl)},
        {"group blanks collapsed", "#EXTINF:-1 group-title=\"  Two \u00a0  Words\u00a0\",A\n" + liveUrl,
         live("A", "Two Words", liveUrl)},
        {"catch-up template",
         "#EXTINF:-1 catchup=\"default\" catchup-days=\"7\" catchup-source=\"http://srv/ts/{utc}.ts\",CH\n" +
             liveUrl,
         Row{"live", "CH", std::nullopt, std::nullopt, std::nullopt, liveUrl, 7, "http://srv/ts/{utc}.ts"}},
        {"catch-up denied",
         "#EXTINF:-1 catchup-days=\"0\" catchup-source=\"http://srv/{utc}\",CH\n" + liveUrl,
         Row{"live", "CH", std::nullopt, std::nullopt, std::nullopt, liveUrl, 0}},
        {"film by path",
         "#EXTINF:-1 tvg-logo=\"https://image.tmdb.org/t/p/x.jpg\" group-title=\"Movies\",Inception (2010)\n"
         "http://srv:8080/movie/u/p/55.mkv",
         [] {
             // Built in a lambda called on the spot, since year comes after the archive fields in
             // Row. The year is copied out of the title but not cut from it: the name remains
             // "Inception (2010)".
             Row r{"film",       "Inception (2010)",
                   "Movies",     "https://image.tmdb.org/t/p/x.jpg",
                   std::nullopt, "http://srv:8080/movie/u/p/55.mkv"};
             r.year = "2010";
             return r;
         }()},
        {"film year is the last one", "#EXTINF:-1,2001 Space Odyssey 1968\nhttp://srv/movie/u/p/1.mp4",
         [] {
             // Two numbers in this title look like years, 2001 and 1968, and the last one is
             // taken. Taking the first would date the film by a word of its own title.
             Row r{"film",       "2001 Space Odyssey 1968",   std::nullopt, std::nullopt,
                   std::nullopt, "http://srv/movie/u/p/1.mp4"};
             r.year = "1968";
             return r;
         }()},
        {"series episode by path",
         "#EXTINF:-1 group-title=\"Series | Netflix\",Dark S01 E02\nhttp://srv/series/u/p/9.mp4",
         [] {
             // The season and episode mark is cut from the title, leaving "Dark" as the name of
             // the series, and a blank between S01 and E02 is accepted. Episodes are gathered
             // under that name, so remains of the mark would split a series.
             Row r{"episode",    "Dark",       "Series | Netflix",
                   std::nullopt, std::nullopt, "http://srv/series/u/p/9.mp4"};
             r.season = 1;
             r.episode = 2;
             return r;
         }()},
        {"bare live stream", "#EXTINF:-1 group-title=\"TR\",TRT\nhttp://cdn.example/hls/1/index.m3u8",
         live("TRT", "TR", "http://cdn.example/hls/1/index.m3u8")},
        {"bare film with year and poster",
         "#EXTINF:-1 tvg-logo=\"https://image.tmdb.org/p.jpg\",Heat 1995\nhttp://cdn.example/f/heat.mp4",
         [] {
             // No path segment names the kind here, so the decision rests on the other signs in
             // the entry, such as the year, the poster and the file extension.
             Row r{"film",       "Heat 1995",
                   std::nullopt, "https://image.tmdb.org/p.jpg",
                   std::nullopt, "http://cdn.example/f/heat.mp4"};
             r.year = "1995";
             return r;
         }()},
        {"control characters leave a channel's name and group",
         "#EXTINF:-1 group-title=\"\x1b[31mNews\a\",A\x01"
         "B\x1b[2J\xe2\x80\xae"
         "C\x7f\xc2\x9b\n" +
             liveUrl,
         live("AB[2JC", "[31mNews", liveUrl)},
        {"a name of controls only is no name", "#EXTINF:-1,\x1b\x07\xe2\x80\xae\n" + liveUrl,
         live("Kanal 1", std::nullopt, liveUrl)},
        {"a tab inside a name becomes a space", "#EXTINF:-1,Sport\tHD\n" + liveUrl,
         live("Sport HD", std::nullopt, liveUrl)},
        {"control characters leave a film's name",
         "#EXTINF:-1,\xe2\x81\xa6Heat\xe2\x81\xa9 1995\x1b\nhttp://srv/movie/u/p/2.mp4",
         [] {
             Row r{"film",       "Heat 1995",  std::nullopt,
                   std::nullopt, std::nullopt, "http://srv/movie/u/p/2.mp4"};
             r.year = "1995";
             return r;
         }()},
        {"control characters leave a series' name",
         "#EXTINF:-1,\x1b"
         "Dark\x07 S01 E02\nhttp://srv/series/u/p/9.mp4",
         [] {
             Row r{"episode",    "Dark",       std::nullopt,
                   std::nullopt, std::nullopt, "http://srv/series/u/p/9.mp4"};
             r.season = 1;
             r.episode = 2;
             return r;
         }()},
        {"bare episode", "#EXTINF:-1,Ezel s02e10\nhttp://cdn.example/shows/ezel/210.mp4",
         [] {
             // The path gives no kind here either; the lower-case mark s02e10 in the title is
             // enough to make it an episode.
             Row r{"episode",    "Ezel",       std::nullopt,
                   std::nullopt, std::nullopt, "http://cdn.example/shows/ezel/210.mp4"};
             r.season = 2;
             r.episode = 10;
             return r;
         }()},
    };
    for (const auto& c : cases) {
        // Each case runs with both line endings. A carriage return left on a line would show up at
        // the end of the address or the name and fail the comparison.
        for (const char* eol : {"\n", "\r\n"}) {
            std::string text = "#EXTM3U\n" + c.entry + "\n";
            if (std::string_view(eol) == "\r\n") {
                std::string crlf;
                for (char ch : text)
                    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                text = crlf;
            }
            auto rows = rowsOf(M3UParser::parseAll(text, pl, true));
            // Has to be an ASSERT, because the next line reads rows[0] and would run past the end
            // of an empty vector.
            ASSERT_EQ(rows.size(), 1u) << c.label;
            EXPECT_EQ(rows[0], c.expected) << c.label;
        }
    }
}

TEST(M3UParser, TrailingEntryWithoutAddressMakesNoRow) {
    // The last entry has a name but no address follows it. It is dropped without making the
    // playlist invalid.
    auto catalog =
        M3UParser::parseAll("#EXTM3U\n#EXTINF:-1,First\nhttp://srv/live/1.ts\n#EXTINF:-1,Last\n", pl, true);
    ASSERT_EQ(catalog.channels.size(), 1u);
    EXPECT_EQ(catalog.channels[0].name, "First");
    EXPECT_TRUE(catalog.valid);
}

TEST(M3UParser, EntryIsConsumedByAnyAddressLine) {
    // A line that is not a stream address still takes the pending name with it.
    auto catalog =
        M3UParser::parseAll("#EXTM3U\n#EXTINF:-1,Lost\nnot an address\nhttp://srv/live/1.ts\n", pl, true);
    // The fallback name also shows the numbering: the channel is called "Kanal 1", so the line
    // that was no address used up the name "Lost" but no number.
    ASSERT_EQ(catalog.channels.size(), 1u);
    EXPECT_EQ(catalog.channels[0].name, "Kanal 1");
}

TEST(M3UParser, ChannelRecord) {
    auto catalog = M3UParser::parseAll("#EXTM3U\n#EXTINF:-1 catchup=\"append\" catchup-source=\"?t={start}\" "
                                       "group-title=\"G\",One\nhttp://srv/live/u/p/1.ts\n",
                                       pl, true);
    ASSERT_EQ(catalog.channels.size(), 1u);
    // Fields not named here stay at their defaults and are compared as well. The id is the
    // playlist id, a colon and the address, and archiveSid repeats it. The append template is kept
    // as written, not joined to the address, and without catchup-days the number of days stays -1.
    Channel expected{.id = "7:http://srv/live/u/p/1.ts",
                     .playlistId = 7,
                     .num = 1,
                     .name = "One",
                     .grp = "G",
                     .streamUrl = "http://srv/live/u/p/1.ts",
                     .archiveSid = "7:http://srv/live/u/p/1.ts",
                     .archiveDays = -1,
                     .archiveSource = "?t={start}"};
    EXPECT_EQ(catalog.channels[0], expected);
}

TEST(M3UParser, DuplicateAddresses) {
    // One address may appear once per group. "Again" repeats it within A and is dropped, "Other"
    // is the first in B and is kept, "Third" repeats it within B and is dropped, so four entries
    // leave two channels.
    const std::string text = "#EXTM3U\n"
                             "#EXTINF:-1 group-title=\"A\",One\nhttp://srv/live/1.ts\n"
                             "#EXTINF:-1 group-title=\"A\",Again\nhttp://srv/live/1.ts\n"
                             "#EXTINF:-1 group-title=\"B\",Other\nhttp://srv/live/1.ts\n"
                             "#EXTINF:-1 group-title=\"B\",Third\nhttp://srv/live/1.ts\n"
                             "#EXTINF:-1,F\nhttp://srv/movie/1.mp4\n"
                             "#EXTINF:-1,F2\nhttp://srv/movie/1.mp4\n"
                             "#EXTINF:-1 group-title=\"V\",F3\nhttp://srv/movie/1.mp4\n";
    auto catalog = M3UParser::parseAll(text, pl, true);
    ASSERT_EQ(catalog.channels.size(), 2u);
    EXPECT_EQ(catalog.channels[0].id, "7:http://srv/live/1.ts");
    // The first appearance keeps the plain id; a later one in another group gets "#" and the group
    // appended, since two records with the same id could not be told apart.
    EXPECT_EQ(catalog.channels[1].id, "7:http://srv/live/1.ts#B");
    EXPECT_EQ(catalog.channels[1].name, "Other");
    // A repeat in the same group is dropped also when the group is absent.
    ASSERT_EQ(catalog.vod.size(), 2u);
    // Film ids carry an extra "vod:" part, so a film and a channel with the same address cannot
    // share an id.
    EXPECT_EQ(catalog.vod[0].id, "7:vod:http://srv/movie/1.mp4");
    EXPECT_EQ(catalog.vod[1].id, "7:vod:http://srv/movie/1.mp4#V");
}

TEST(M3UParser, GroupsMergeUnderTheirFirstFormAndRankByFirstAppearance) {
    // "NEWS" with a trailing no-break space and "news" are the same group as "News": letter case
    // and outer blanks do not count, and the spelling seen first is the one stored.
    const std::string text = "#EXTM3U\n"
                             "#EXTINF:-1 group-title=\"News\",A\nhttp://srv/live/1.ts\n"
                             "#EXTINF:-1 group-title=\"Sport\",B\nhttp://srv/live/2.ts\n"
                             "#EXTINF:-1 group-title=\"NEWS\u00a0\",C\nhttp://srv/live/3.ts\n"
                             "#EXTINF:-1 group-title=\"news\",D\nhttp://srv/live/4.ts\n"
                             "#EXTINF:-1,E\nhttp://srv/live/5.ts\n"
                             "#EXTINF:-1 group-title=\"Sport\",F\nhttp://srv/movie/6.mp4\n";
    auto catalog = M3UParser::parseAll(text, pl, true);
    ASSERT_EQ(catalog.channels.size(), 5u);
    // Ranks are given out as groups first appear: News 0, Sport 1. Channels without a group are
    // ranked like a group of their own, which comes third here and so gets 2.
    const std::pair<std::optional<std::string>, int64_t> expected[] = {
        {"News", 0}, {"Sport", 1}, {"News", 0}, {"News", 0}, {std::nullopt, 2}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(catalog.channels[i].grp, expected[i].first) << i;
        EXPECT_EQ(catalog.channels[i].catOrder, expected[i].second) << i;
    }
    ASSERT_EQ(catalog.vod.size(), 1u);
    EXPECT_EQ(catalog.vod[0].catOrder, 0); // films rank their own groups
}

// The fingerprint depends on the text of the lines, not on how they are separated. Empty lines are
// neither hashed nor counted, while a line of blanks is.
TEST(M3UParser, Fingerprint) {
    struct Case {
        const char* label;
        std::string text;
        int64_t fp;
    };
    // fp = ((acc * 31 + lines) * 31 + 2) with acc folding each line's UTF-16 hash.
    const Case cases[] = {
        {"empty text", "", 2},
        {"only breaks", "\n\r\n\n", 2},
        {"one ASCII line", "a", (97 * 31 + 1) * 31 + 2},
        {"one line with its break", "a\r\n", (97 * 31 + 1) * 31 + 2},
        {"a byte-order mark is not hashed",
         "\xEF\xBB\xBF"
         "a",
         (97 * 31 + 1) * 31 + 2},
        {"a non-ASCII letter is one unit", "\u00e9", (233 * 31 + 1) * 31 + 2},
        {"an emoji is two units", "\U0001F600", 1703755972},
        {"a broken byte reads as U+FFFD", "\xFF", (65533 * 31 + 1) * 31 + 2},
        {"a line of blanks counts", " ", (32 * 31 + 1) * 31 + 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M3UParser::parseAll(c.text, pl, true).fp, c.fp) << c.label;
}

TEST(M3UParser, FingerprintOfLongMixedLines) {
    // Long lines take the word-wide road; they must fold exactly like unit by unit. The value
    // was worked out by hand from the UTF-16 units of the three lines.
    const std::u16string lines[] = {
        u"#EXTINF:-1 tvg-id=\"trt1.tr\" group-title=\"TR | ULUSAL\",TRT 1 HD",
        u"http://line.example-iptv.net:8080/live/u7391/p5528/10002.ts",
        u"#EXTINF:-1 group-title=\"RU | \u041a\u0438\u043d\u043e\",\u0411\u0440\u0430\u0442 (1997) "
        u"\U0001F3AC end",
    };
    std::string text;
    for (const auto& line : lines)
        text += text::toUtf8(line) + "\r\n";
    // The result is negative although every unit added is positive: the arithmetic wraps around,
    // and an implementation has to wrap in the same way to reach this value. The breaks appended
    // above add nothing to it.
    EXPECT_EQ(M3UParser::parseAll(text, pl, true).fp, -252'323'532);
}

TEST(M3UParser, LineBreaksSplitAlike) {
    // The name holds a non-ASCII letter on purpose of the check below: splitting at the multi-byte
    // breaks must work on whole characters and leave the bytes of other letters alone.
    const std::string lines[] = {"#EXTM3U", "#EXTINF:-1 group-title=\"G\",Ä", "http://srv/live/1.ts"};
    std::optional<int64_t> first;
    for (const char* brk : {"\n", "\r\n", "\r", "\u2028", "\u2029", "\u0085", "\x0b", "\x0c"}) {
        std::string text;
        for (const auto& l : lines)
            text += l + brk;
        auto catalog = M3UParser::parseAll(text, pl, true);
        ASSERT_EQ(catalog.channels.size(), 1u) << brk;
        EXPECT_EQ(catalog.channels[0].name, "Ä");
        // The first break sets the reference and the others must match it, which holds only if the
        // break characters themselves never enter the hash.
        if (!first) first = catalog.fp;
        EXPECT_EQ(catalog.fp, *first);
    }
    // Order and content of lines change the fingerprint.
    EXPECT_NE(M3UParser::parseAll("a\nb", pl, true).fp, M3UParser::parseAll("b\na", pl, true).fp);
    EXPECT_NE(M3UParser::parseAll("a\nb", pl, true).fp, M3UParser::parseAll("a\nc", pl, true).fp);
}

TEST(M3UParser, BrokenUtf8IsReplaced) {
    // In the first two cases the broken sequence is directly followed by the line break. The
    // decoder must not swallow that break as a missing byte, or the address would join the name's
    // line and the channel would be lost.
    const std::pair<std::string, std::string> cases[] = {
        {"Caf\xE9", "Caf\uFFFD"},
        {"A\xE2\x82", "A\uFFFD"},                 // cut-off sequence: one replacement
        {"A\xC0\xAF", "A\uFFFD\uFFFD"},           // overlong form: each byte
        {"A\xED\xA0\x80", "A\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"ok \xF0\x9F\x98\x80", "ok \U0001F600"},
    };
    for (const auto& [name, expected] : cases) {
        auto catalog =
            M3UParser::parseAll("#EXTM3U\n#EXTINF:-1," + name + "\nhttp://srv/live/1.ts\n", pl, true);
        ASSERT_EQ(catalog.channels.size(), 1u) << expected;
        EXPECT_EQ(catalog.channels[0].name, expected);
    }
}

TEST(M3UParser, Validity) {
    // Builds bare address lines, so the cases can set an exact share of addresses among the lines
    // of a text without a header.
    auto addresses = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "http://srv/" + std::to_string(i) + ".ts\n";
        return text;
    };
    struct Case {
        const char* label;
        std::string text;
        bool valid;
    };
    // A header on the first line decides at once, even with an HTML tag after it. Without one the
    // share of addresses counts: 9 of 10 lines pass, 8 of 10 do not. An HTML marker rejects the
    // text even at 9 of 10.
    const Case cases[] = {
        {"header", "#EXTM3U\n", true},
        {"header after a byte-order mark", "\xEF\xBB\xBF#EXTM3U\n", true},
        {"lower-case header", "  #extm3u x-tvg-url=\"\"\n", true},
        {"header on the second line", "hello\n#EXTM3U\n", false},
        {"entry with address, no header", "#EXTINF:-1,A\nhttp://srv/1.ts\n", true},
        {"HTML page", "<!DOCTYPE html>\n<html><body>Forbidden</body></html>\n", false},
        {"JSON answer", "{\"user_info\":{\"auth\":0}}\n", false},
        {"9 addresses and 1 other line", addresses(9) + "junk\n", true},
        {"8 addresses and 2 other lines", addresses(8) + "junk\nmore junk\n", false},
        {"9 addresses and a body tag", addresses(9) + "<body>\n", false},
        {"header outweighs a marker", "#EXTM3U\n<html>\n", true},
        {"empty", "", false},
        {"blank lines only", "  \n\t\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M3UParser::parseAll(c.text, pl, true).valid, c.valid) << c.label;
    // Being valid and having content are separate answers: a lone header is a proper playlist, yet
    // nothing was parsed from it.
    EXPECT_FALSE(M3UParser::parseAll("#EXTM3U\n", pl, true).parsedAny());
    EXPECT_TRUE(M3UParser::parseAll(addresses(1), pl, true).parsedAny());
}

TEST(M3UParser, HeuristicsOff) {
    // The last argument turns off the guessing for bare addresses. Neither the year nor the .mp4
    // ending counts then, and the entry becomes a channel, recorded as bare and as bareLive.
    auto catalog = M3UParser::parseAll("#EXTM3U\n#EXTINF:-1,Heat 1995\nhttp://cdn/heat.mp4\n", pl, false);
    ASSERT_EQ(catalog.channels.size(), 1u);
    EXPECT_TRUE(catalog.vod.empty());
    EXPECT_EQ(catalog.typing.bare, 1);
    EXPECT_EQ(catalog.typing.bareLive, 1);
}

TEST(M3UParser, ExtinfName) {
    // The name starts after the first comma outside quotes, so later commas belong to it. A quote
    // opens only as part of a value, which is why the apostrophe in "it's" hides nothing. If a
    // quote never closes, the text after the last comma is taken: "open, b, c" gives "c".
    const std::pair<const char*, const char*> cases[] = {
        {"#EXTINF:-1,Name", "Name"},
        {"#EXTINF:-1 a=\"x,y\", Name, Two ", "Name, Two"},
        {"#EXTINF:-1 a='x,y',N", "N"},
        {"#EXTINF:-1 it's,N", "N"},
        {"#EXTINF:-1 a=\"open, b, c", "c"},
        {"#EXTINF:-1 a=\"open", ""},
        {"#EXTINF:-1 a=b", ""},
        {"#EXTINF:-1 a=\"\",", ""},
    };
    for (const auto& [line, name] : cases)
        EXPECT_EQ(M3UParser::extinfName(line), name) << line;
}

TEST(M3UParser, AttributeGrammar) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> attrs;
    };
    // Keys are lowered and the first of equal keys wins, so "x=1 X=2" keeps 1. A bare value ends
    // at a blank, a comma or a double quote, and an empty one makes no attribute. The two open
    // quotes differ: an unclosed single quote is kept as part of a bare value, while an unclosed
    // double quote drops its attribute and reading goes on behind it. A dot is no key character,
    // so "k.x=1" yields the key x.
    const Case cases[] = {
        {"#EXTINF:-1 tvg-id=\"a\" Group-Title=\"b c\"", {{"tvg-id", "a"}, {"group-title", "b c"}}},
        {"x=1 X=2", {{"x", "1"}}},
        {"a='q r' b=plain,c", {{"a", "q r"}, {"b", "plain"}}},
        {"a='open b=c", {{"a", "'open"}, {"b", "c"}}},
        {"a=\"open b=c", {{"b", "c"}}},
        {"a= b=c", {{"b", "c"}}},
        {"a=, b=", {}},
        {"a=x\"y\"", {{"a", "x"}}},
        {"k_1=v-1", {{"k_1", "v-1"}}},
        {"k.x=1", {{"x", "1"}}},
        {"name=\"Ünïcödé\"", {{"name", "Ünïcödé"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> actual;
        for (const auto& [key, value] : M3UParser::attrsOf(c.text))
            actual.emplace_back(key, std::string(value));
        EXPECT_EQ(actual, c.attrs) << c.text;
    }
}

TEST(M3UParser, ManyAttributesKeepTheFirstOfEachKey) {
    // Writes K0 to K999 twice, first with "first" values and then with "second" ones, and puts
    // group-title at the very end. That leaves 1000 distinct keys plus one, the 1001 expected
    // below.
    std::string line = "#EXTINF:-1";
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 1'000; ++i)
            line += " K" + std::to_string(i) + "=\"" + (round == 0 ? "first" : "second") + std::to_string(i) +
                    "\"";
    line += " group-title=\"Late\",Name";

    const M3UAttrs attrs = M3UParser::attrsOf(line);
    ASSERT_EQ(attrs.size(), 1'001u);
    // Looked up with a small k although the line has a capital one, as keys are stored in lower
    // case.
    for (int i : {0, 15, 16, 17, 999})
        EXPECT_EQ(*attrs.find("k" + std::to_string(i)), "first" + std::to_string(i)) << i;
    auto catalog = M3UParser::parseAll("#EXTM3U\n" + line + "\nhttp://srv/live/1.ts\n", pl, true);
    ASSERT_EQ(catalog.channels.size(), 1u);
    EXPECT_EQ(catalog.channels[0].grp, "Late");
}

TEST(M3UParser, Duration) {
    // Reading stops at the first character that is not a digit, so 5400.5 gives 5400, and a blank
    // right after the colon leaves no digits and gives -1. At most eight digits are used:
    // 123456789012 is cut to 12345678, which keeps the number small, while 99999999 just fits.
    const std::pair<const char*, int64_t> cases[] = {
        {"#EXTINF:-1 a=b,N", -1},
        {"#EXTINF:0,N", 0},
        {"#EXTINF:5400.5,N", 5400},
        {"#EXTINF:,N", -1},
        {"#EXTINF", -1},
        {"#EXTINF:123456789012,N", 12345678},
        {"#EXTINF: 5,N", -1},
        {"#EXTINF:99999999,N", 99999999},
    };
    for (const auto& [line, duration] : cases)
        EXPECT_EQ(M3UParser::durationOf(line), duration) << line;
}

// Addresses of a local file, device or share never play: they make no row, only a count.
TEST(M3UParser, AddressesThePlayerNeverPlaysAreLeftOut) {
    struct Case {
        const char* label;
        std::string address;
        bool kept;
    };
    // The path does not rescue a refused scheme: the ftp address and the invented one both contain
    // /live/ and are still left out. The scheme is compared without regard to case, as the capital
    // HTTPS shows.
    const Case cases[] = {
        {"file", "file:///home/user/local.ts", false},
        {"v4l2", "v4l2:///dev/video0", false},
        {"smb", "smb://nas/share/a.ts", false},
        {"dvb", "dvb://frequency=11836000", false},
        {"vlc", "vlc://quit", false},
        {"cdda", "cdda:///dev/sr0", false},
        {"ftp", "ftp://h/live/1.ts", false},
        {"an invented scheme", "ab://c/live/1", false},
        {"http", "http://h/live/1.ts", true},
        {"https in capitals", "HTTPS://h/movie/u/p/1.mp4", true},
        {"rtmp", "rtmp://h/app/stream", true},
        {"rtsp", "rtsp://h/cam", true},
        {"rtp", "rtp://239.0.0.1:5004", true},
        {"udp", "udp://@239.0.0.1:1234", true},
        {"mms", "mms://h/stream", true},
    };
    for (const auto& c : cases) {
        // The probe stands between two playable entries, so the test sees both whether it is left
        // out and whether its neighbours survive.
        const std::string text = "#EXTM3U\n#EXTINF:-1,Keep\nhttp://h/live/keep.ts\n#EXTINF:-1,Probe\n" +
                                 c.address + "\n#EXTINF:-1,After\nhttp://h/live/after.ts\n";
        const M3UCatalog catalog = M3UParser::parseAll(text, pl, true);
        const auto rows = rowsOf(catalog);
        ASSERT_EQ(rows.size(), c.kept ? 3u : 2u) << c.label;
        EXPECT_EQ(catalog.unplayable, c.kept ? 0 : 1) << c.label;
        // Searches by name because the https probe becomes a film, which rowsOf places behind both
        // channels.
        const auto named = [&](const std::string& name) {
            return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return row.name == name; });
        };
        EXPECT_EQ(named("Probe"), c.kept) << c.label;
        // The entry goes with its address: its name does not move to the next one.
        EXPECT_TRUE(named("After")) << c.label;
    }
    // A list of bare local addresses is still a playlist, with nothing in it to show.
    const M3UCatalog local = M3UParser::parseAll("file:///a.ts\nfile:///b.ts\n", pl, true);
    // Local addresses still count as address lines when a text without a header is judged, though
    // they add nothing to the catalog.
    EXPECT_TRUE(local.valid);
    EXPECT_FALSE(local.parsedAny());
    EXPECT_EQ(local.unplayable, 2);
}

TEST(M3UParser, StreamScheme) {
    const std::pair<const char*, bool> cases[] = {
        {"http://a", true},
        {"rtmp://a/b", true},
        {"ab://c", true},
        {"a://bcd", false},
        {"C:\\file.ts", false},
        {"http:/a/b", false},
        {"http:// a", false},
        {"http://", false},
        {"1ttp://a", false},
        {"abcdefghijklmnop://x", true},
        {"abcdefghijklmnopq://x", false},
        {"/live/1.ts", false},
        {"svc+ssh://h", true},
        {"http://\ta", false},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(M3UParser::hasStreamScheme(line), expected) << line;
}

TEST(M3UParser, PathKind) {
    // The result is 0 for live, 1 for movie, 2 for series and -1 for none of them. Only the first
    // segment after the host counts, as a whole and in any letter case: "lives" does not match,
    // and a doubled slash after the host makes that segment empty.
    const std::pair<const char*, int> cases[] = {
        {"http://srv:8080/live/u/p/1.ts", 0},
        {"http://srv/LIVE?x=1", 0},
        {"http://srv/movie/u/p/1.mkv", 1},
        {"http://srv/series/u/p/1.mp4", 2},
        {"http://srv/u/p/1", -1},
        {"http://srv", -1},
        {"http://srv/", -1},
        {"//live/1", 0},
        {"live", 0},
        {"http://srv/lives/1", -1},
        {"http://srv//live/1", -1},
    };
    for (const auto& [url, kind] : cases)
        EXPECT_EQ(M3UParser::pathKind(url), kind) << url;
}

TEST(M3UParser, Extension) {
    // Query and fragment are cut off before the last dot is sought, otherwise "b.ts?token=1.mp4"
    // would give mp4. A dot in the host or in a directory is not an extension, nor is one with
    // nothing behind it.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"http://srv/a/film.MKV", "mkv"},
        {"http://srv/a/b.ts?token=1.mp4", "ts"},
        {"http://srv.example.com", std::nullopt},
        {"http://srv/a.b/c", std::nullopt},
        {"http://srv/a/b.", std::nullopt},
        {"http://srv/x.m3u8#frag", "m3u8"},
        {"file.mp4", "mp4"},
    };
    for (const auto& [url, ext] : cases)
        EXPECT_EQ(M3UParser::extOf(url), ext) << url;
}

TEST(M3UParser, Fnv64OverUtf16) {
    // For plain ASCII a UTF-16 unit has the same value as its byte, so this equals the usual
    // 64-bit FNV-1a of "abc". The empty string returns the starting value untouched.
    EXPECT_EQ(M3UParser::fnv64("abc"), "e71fa2190541574b");
    EXPECT_EQ(M3UParser::fnv64(""), "cbf29ce484222325");
    // One UTF-16 unit per character, not one step per UTF-8 byte.
    EXPECT_NE(M3UParser::fnv64("\u00e9"), M3UParser::fnv64("\xC3"));
    // Does one FNV-1a step by hand for the single unit 0xE9: xor first, then multiply by the
    // prime. Hashing the UTF-8 bytes C3 and A9 would take two steps and end at another value.
    uint64_t h = 0xcbf29ce484222325ULL;
    h ^= 0xE9;
    h *= 0x100000001b3ULL;
    char hex[20];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(h));
    EXPECT_EQ(M3UParser::fnv64("\u00e9"), hex);
}
