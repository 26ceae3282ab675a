/*
 * Pins the complete output of the playlist parser, field by field, for generated and hand-made
 * texts. A seeded generator writes the playlist, goldenOf turns the resulting catalog into text,
 * and that text is compared with a stored file, with a digest for large inputs, or with the text
 * of a one-piece parse. The piece tests rest on one rule: cutting the input must not change the
 * result. Both the generator and goldenOf are part of the expected values, so an edit to either
 * makes the stored files and digests out of date.
 */
#include "core/base/Hex.h"
#include "core/base/Sha256.h"
#include "core/sources/m3u/M3UBuilder.h"
#include "core/sources/m3u/M3ULines.h"
#include "core/sources/m3u/M3UParser.h"
#include "core/text/Trim.h"
#include "tests/support/FixedRng.h"
#include "tests/support/GoldenText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ondrel;

// The whole parse of a varied generated playlist against golden text. It pins every field
// the parser writes, so that work on its speed cannot change a result unnoticed.
namespace {

// Writes each record with its index and named fields in a fixed order, so a mismatch points to one
// field of one entry. A field added to a record type is not compared until it is also written
// here.
test::GoldenText goldenOf(const M3UCatalog& catalog) {
    test::GoldenText g;
    for (size_t i = 0; i < catalog.channels.size(); ++i) {
        const Channel& c = catalog.channels[i];
        g.record("channel", i).field("id", c.id).field("playlistId", c.playlistId).field("num", c.num);
        g.field("name", c.name).field("grp", c.grp).field("logo", c.logo).field("streamUrl", c.streamUrl);
        g.field("epgChannelId", c.epgChannelId).field("archiveSid", c.archiveSid);
        g.field("isSeparator", c.isSeparator)
            .field("catOrder", c.catOrder)
            .field("contentHash", c.contentHash);
        g.field("archiveDays", c.archiveDays).field("archiveSource", c.archiveSource).field("adult", c.adult);
    }
    for (size_t i = 0; i < catalog.vod.size(); ++i) {
        const Vod& v = catalog.vod[i];
        g.record("film", i).field("id", v.id).field("playlistId", v.playlistId).field("num", v.num);
        g.field("name", v.name).field("nameNorm", v.nameNorm).field("category", v.category);
        g.field("poster", v.poster)
            .field("streamUrl", v.streamUrl)
            .field("rating", v.rating)
            .field("year", v.year);
        g.field("plot", v.plot).field("genre", v.genre).field("added", v.added).field("catOrder", v.catOrder);
        g.field("contentHash", v.contentHash).field("cardKey", v.cardKey).field("grp", v.grp);
        g.field("rep", v.rep).field("adult", v.adult);
    }
    for (size_t i = 0; i < catalog.series.size(); ++i) {
        const Series& s = catalog.series[i].series;
        g.record("series", i).field("id", s.id).field("playlistId", s.playlistId).field("num", s.num);
        g.field("name", s.name).field("nameNorm", s.nameNorm).field("category", s.category);
        g.field("poster", s.poster).field("rating", s.rating).field("year", s.year).field("plot", s.plot);
        g.field("genre", s.genre).field("added", s.added).field("catOrder", s.catOrder);
        g.field("contentHash", s.contentHash).field("cardKey", s.cardKey).field("grp", s.grp);
        g.field("rep", s.rep).field("adult", s.adult);
        const auto& episodes = catalog.series[i].episodes;
        // Episodes follow directly after their series and their index restarts at 0, so an episode
        // moved to another series shows up as a difference.
        for (size_t k = 0; k < episodes.size(); ++k) {
            const auto& e = episodes[k];
            g.record("episode", k).field("id", e.id).field("season", e.season).field("episode", e.episode);
            g.field("title", e.title).field("plot", e.plot).field("poster", e.poster);
            g.field("durationSecs", e.durationSecs).field("releaseDate", e.releaseDate);
            g.field("streamUrl", e.streamUrl);
        }
    }
    const M3UTyping& t = catalog.typing;
    // The catalog record comes last and adds the fingerprint, the validity and the typing
    // counters, which the records above do not show.
    g.record("catalog", 0).field("fp", catalog.fp).field("valid", catalog.valid);
    g.field("bare", t.bare).field("bareLive", t.bareLive).field("bareVod", t.bareVod);
    g.field("bareSeries", t.bareSeries)
        .field("ambiguousLive", t.ambiguousLive)
        .field("flatSignals", t.flatSignals);
    return g;
}

using Rng = test::FixedRng;

// Entries of every shape the parser tells apart: path kinds and bare addresses, catch-up,
// years, episode codes of each form, decoration rows, repeats, blank names, odd spacing,
// scripts beyond ASCII and combining marks.
std::string playlist(size_t entries, bool crlf, uint64_t seed = 42) {
    // Two groups differ only in letter case, one has blanks around it and one is empty, so the
    // golden text also fixes how such names are merged or kept apart.
    const std::vector<std::string> groups{
        "DE | Sport",      "de | sport",  "Filme 2023",     "VOD Deutsch", "Serien", "Movies",
        "Kino\xC2\xA0 HD", "  Dokus  ",   "Türkçe Diziler", "Películas",   "News",   "",
        "24/7 Kanäle",     "EN ┃ Series", "Radio"};
    // The list includes a name with a comma, which is also the sign that ends the attributes, as
    // well as an empty and a blank one. Accented letters appear both precomposed and with a
    // combining mark.
    const std::vector<std::string> names{"Das Erste HD",
                                         "ZDF",
                                         "Der Pate (1972)",
                                         "Tatort S03E07",
                                         "Dark s1 e2",
                                         "Friends 2x05",
                                         "Lost - Folge 12",
                                         "Avatar 2009 4K",
                                         "Ça tourne",
                                         "Muhteşem Yüzyıl Bölüm 4",
                                         "Straße der Lieder",
                                         "Cafe\xCC\x81 Noir",
                                         "━━━━━━━━━━",
                                         "##### NEWS #####",
                                         "",
                                         "  ",
                                         "ÖSTERREICH, Wien",
                                         "Ep. 3",
                                         "Staffel 2 Episode 9",
                                         "Film ١٢٣",
                                         "★ Info ★ ★",
                                         "Temporada 1 Cap 5",
                                         "Ｆｕｌｌ Ｗｉｄｔｈ 2020",
                                         "Ⅻ Monkeys S01E01",
                                         "ǅungla 1999",
                                         "İstanbul TV",
                                         "Σ Sigma",
                                         "🎬 Kino 2021"};
    // The first three addresses name their kind in the path; the other three leave it to the
    // heuristics.
    const std::vector<std::string> bases{"http://h.example/live/u/p/",   "http://h.example/movie/u/p/",
                                         "http://h.example/series/u/p/", "http://cdn.example/hls/",
                                         "https://vod.example/films/",   "rtmp://r.example/app/"};
    const std::vector<std::string> exts{".ts", ".m3u8", ".mkv", ".mp4", "", ".avi", "#frag", "?token=1"};
    // The text depends on the seed and on the draws made from it. Adding a draw, or an item to one
    // of the lists, changes the entries that follow and with them every stored result.
    Rng rng(seed);
    std::string eol = crlf ? "\r\n" : "\n";
    // The byte-order mark stands before the header, so the parser has to recognise "#EXTM3U"
    // behind it.
    std::string out = "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://epg.example/x.xml\"" + eol;
    for (size_t i = 0; i < entries; ++i) {
        // This is a copy because a number may be added below, and tvg-name has to repeat the
        // changed name.
        std::string name = rng.pick(names);
        if (rng.below(3) == 0) name += " " + std::to_string(rng.below(40));
        const std::string& group = rng.pick(groups);
        std::string line = "#EXTINF:" + std::string(rng.below(4) == 0 ? "5400" : "-1");
        // Half of the entries get a guide id, and one in five of those is the word "null". The
        // others share 50 ids, so many entries point to the same guide channel.
        if (rng.below(2))
            line += " tvg-id=\"" +
                    std::string(rng.below(5) == 0 ? "null" : "ch" + std::to_string(rng.below(50)) + "@HD") +
                    "\"";
        // Covers quoted and unquoted attribute values; the quoted one may be empty or contain a
        // comma.
        if (rng.below(3) == 0)
            line += " tvg-name=" + (rng.below(2) ? "\"" + name + "\"" : std::string("Plain"));
        if (rng.below(2))
            line += " tvg-logo=\"" +
                    std::string(rng.below(2) ? "https://image.tmdb.org/t/p/x" : "http://logo.example/") +
                    std::to_string(rng.below(30)) + ".jpg\"";
        // The attribute name is in capitals, so matching must ignore case. One entry in five has
        // no group here and can get one only from an "#EXTGRP" line.
        if (rng.below(5)) line += " GROUP-TITLE=\"" + group + "\"";
        // Three of the six values add catch-up attributes and the rest add none. The forms differ
        // in quoting as well: double quotes, no quotes and single quotes.
        switch (rng.below(6)) {
        case 0:
            line += " catchup=\"default\" catchup-days=\"" + std::to_string(rng.below(9)) +
                    "\" catchup-source=\"http://h.example/ts/{Y}-{m}-{d}/{duration}.ts\"";
            break;
        case 1:
            line += " catchup=append tvg-rec=\"3\" catchup-source=\"?utc={utc}&lutc={lutc}\"";
            break;
        case 2:
            line += " timeshift='2'";
            break;
        default:
            break;
        }
        // One entry in eight has a blank before the separating comma and a second comma inside a
        // quoted name, so the split must pick the right comma.
        line += rng.below(8) == 0 ? " ,\"quoted, name\"" : "," + name;
        out += line + eol;
        // This line follows "#EXTINF" and draws its own group, so it often disagrees with the
        // group-title of the same entry.
        if (rng.below(6) == 0) out += "#EXTGRP:" + rng.pick(groups) + eol;
        if (rng.below(10) == 0) out += "#EXTVLCOPT:http-user-agent=Test" + eol;
        if (rng.below(12) == 0) out += eol;
        // Repeats of earlier addresses, in this group or another.
        uint64_t id = rng.below(7) == 0 ? rng.below(i + 1) : i;
        // A reused number repeats an address only if the base and the ending are the same too;
        // otherwise it gives a new address with a familiar number.
        out += rng.pick(bases) + std::to_string(id) + rng.pick(exts) + eol;
    }
    // The text ends while an entry is still waiting for its address.
    out += "#EXTINF:-1,Trailing without address" + eol;
    return out;
}

TEST(M3UParseDigest, GeneratedPlaylistParsesToTheKnownResult) {
    // The first two cases differ in line ends and in heuristics, so both line-end forms and both
    // modes are covered.
    const struct {
        size_t entries;
        bool crlf;
        bool heuristics;
        const char* golden;
    } cases[] = {
        {3000, false, true, "m3u-parse-3000"},
        {3000, true, false, "m3u-parse-3000-crlf-plain"},
        {40, false, true, "m3u-parse-40"}, // too few waiting entries for flat signals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.entries << " entries crlf=" << c.crlf << " heuristics=" << c.heuristics);
        EXPECT_TRUE(test::matchesGoldenFile(
            goldenOf(M3UParser::parseAll(playlist(c.entries, c.crlf), 3, c.heuristics)), c.golden));
    }
}

// Gives the SHA-256 of the golden text in hex. A mismatch tells that some field changed but not
// which one; the smaller cases with golden files are the place to look for it.
std::string digestOf(const test::GoldenText& golden) {
    std::string out;
    for (unsigned char byte : sha256(golden.text()))
        appendHexByte(out, byte);
    return out;
}

// Playlists too large for a golden file, pinned by the digest of their golden text: large
// enough that the parse works on them in several pieces.
TEST(M3UParseDigest, LargeGeneratedPlaylistsParseToTheKnownDigest) {
    // Three seeds give three different texts, and one case turns the heuristics off.
    const struct {
        size_t entries;
        bool crlf;
        uint64_t seed;
        bool heuristics;
        const char* digest;
    } cases[] = {
        {24000, false, 42, true, "eab3b6c099e72bb76d61ea9630fa3ed876db2525d4eca27a8347cecbdfef63d2"},
        {24000, true, 7, true, "573dc59e9d7148221813f4550dc12e8251b8a9588fb662cf1be8b0ef01146bef"},
        {24000, false, 9, false, "6c887ffd8ba4696f550863cae68b764d5819d5a730064169fefee5cde76df1d1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries crlf=" << c.crlf << " seed=" << c.seed
                                        << " heuristics=" << c.heuristics);
        EXPECT_EQ(
            digestOf(goldenOf(M3UParser::parseAll(playlist(c.entries, c.crlf, c.seed), 3, c.heuristics))),
            c.digest);
    }
}

// Large texts are read in pieces side by side; the result must not tell how many.
TEST(M3UParseDigest, AnyPieceCountGivesTheGoldenResult) {
    // The golden files are those of the single-parse test above. Their entry counts, line ends and
    // seed must stay the same in both places.
    const struct {
        bool crlf;
        bool heuristics;
        const char* golden;
    } cases[] = {
        {false, true, "m3u-parse-3000"},
        {true, false, "m3u-parse-3000-crlf-plain"},
    };
    for (const auto& c : cases) {
        const std::string text = playlist(3000, c.crlf);
        // One piece is the plain case, while 61 pieces leave about 49 entries in each, so groups,
        // series and repeated addresses are spread over many pieces.
        for (size_t pieces : {1, 2, 3, 8, 61}) {
            SCOPED_TRACE(testing::Message() << c.golden << " in " << pieces << " pieces");
            EXPECT_TRUE(test::matchesGoldenFile(goldenOf(m3u::parseInPieces(text, 3, c.heuristics, pieces)),
                                                c.golden));
        }
    }
}

// Texts whose line breaks, byte-order mark, stray bytes or inherited durations meet the
// cuts between pieces.
TEST(M3UParseDigest, PiecesMeetAtAnyKindOfLine) {
    std::string breaks = "\xEF\xBB\xBF#EXTM3U\r\n";
    // Eight kinds of line break, several of them longer than one byte, so a careless cut could
    // fall inside a break.
    const char* eols[] = {"\n", "\r\n", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\x0B", "\x0C"};
    for (int i = 0; i < 400; ++i) {
        // The kinds take turns, giving each 50 of the 400 entries and making neighbouring lines
        // end differently.
        const std::string eol = eols[i % 8];
        breaks += "#EXTINF:-1 group-title=\"G" + std::to_string(i % 5) + "\"," + "Name " +
                  std::to_string(i % 70) + eol;
        // The doubled break puts an empty line between the group line and the address, which must
        // not end the entry.
        if (i % 7 == 0) breaks += "#EXTGRP:Other" + eol + eol;
        // Numbers 300 to 399 repeat addresses 0 to 99, so copies lie far apart and usually in
        // different pieces.
        breaks += "http://h.example/live/" + std::to_string(i % 300) + ".ts" + eol;
    }
    // The address-only lines see the duration of the last "#EXTINF" line before them,
    // wherever the cut falls: with it, their group is a film group.
    std::string durations = "#EXTM3U\n";
    // The live entries fill the front of the text and have no running time, so a piece that
    // carried over the wrong duration would give another result.
    for (int i = 0; i < 300; ++i)
        durations += "#EXTINF:-1 group-title=\"L\",Live " + std::to_string(i) + "\nhttp://h.example/x/" +
                     std::to_string(i) + ".ts\n";
    durations += "#EXTINF:5400,Film\nhttp://h.example/m/0.mp4\n";
    // None of these lines has an "#EXTINF" of its own. A piece that starts among them has to learn
    // the 5400 from an earlier piece.
    for (int i = 1; i <= 100; ++i)
        durations += "http://h.example/m/" + std::to_string(i) + ".mp4\n";
    std::string stray = breaks;
    // Puts bytes that are not valid UTF-8 in the middle of an otherwise valid text. Most pieces
    // never see them, yet the result must equal that of reading the text as a whole.
    stray.insert(stray.size() / 2, "T\xE9l\xE9 ");

    const auto reference = m3u::parseInPieces(durations, 3, true, 1);
    // The film with its own "#EXTINF" line and the 100 address-only lines make 101. This shows
    // that the inherited duration takes effect in one piece before the other counts are compared
    // with it.
    EXPECT_EQ(reference.typing.bareVod, 101);
    for (const std::string* text : {&breaks, &durations, &stray}) {
        // Makes sure that the texts really are cut. If they stayed nearly whole, the comparisons
        // below would pass without testing anything.
        ASSERT_GT(m3u::sliceStarts(*text, 64).size(), 32u);
        const std::string whole = goldenOf(m3u::parseInPieces(*text, 3, true, 1)).text();
        // Asking for 200 pieces checks very small ones. A cut needs a suitable line, so the number
        // asked for is not promised.
        for (size_t pieces : {2, 5, 16, 64, 200}) {
            SCOPED_TRACE(testing::Message() << pieces << " pieces");
            EXPECT_EQ(goldenOf(m3u::parseInPieces(*text, 3, true, pieces)).text(), whole);
        }
    }
}

// Short lines hold more entries than the parser guesses from the text's size: its tables
// grow while they are filled.
// The shrink guard and the skip of an unchanged refresh judge a text by its reading alone.
TEST(M3UParseDigest, AReadingTellsWhatItsRecordsHold) {
    // Two bytes here are not valid UTF-8, which checks that the fingerprint agrees for such a text
    // too.
    const std::string stray = "#EXTM3U\n#EXTINF:-1,T\xE9l\xE9\nhttp://h.example/live/1.ts\n";
    const struct {
        const char* label;
        std::string text;
        bool heuristics;
    } cases[] = {
        {"generated", playlist(3000, false), true},
        {"generated, crlf, no heuristics", playlist(3000, true, 7), false},
        {"a legacy encoding", stray, true},
        {"no playlist", "hello\nworld\n", true},
        {"empty", "", true},
    };
    for (const auto& c : cases)
        for (size_t pieces : {1, 8}) {
            SCOPED_TRACE(testing::Message() << c.label << " in " << pieces << " pieces");
            M3UReading reading(c.text, 3, c.heuristics, pieces, pieces);
            // Fingerprint, validity and total are taken first because catalog() below is called on
            // the moved reading, after which it should not be asked again.
            const int64_t fingerprint = reading.fingerprint();
            const bool valid = reading.valid();
            const int64_t total = reading.total();
            const M3UCatalog catalog = std::move(reading).catalog();
            EXPECT_EQ(fingerprint, catalog.fp);
            EXPECT_EQ(valid, catalog.valid);
            // The total counts channels, films and series. Episodes are not included, so a series
            // of 100 episodes adds one.
            EXPECT_EQ(total, static_cast<int64_t>(catalog.channels.size() + catalog.vod.size() +
                                                  catalog.series.size()));
        }
}

TEST(M3UParseDigest, DensePlaylistsGrowTheTables) {
    std::string text = "#EXTM3U\n";
    for (int i = 0; i < 6000; ++i) {
        // Each round adds four addresses with no "#EXTINF" line, 24000 in all. The remainders make
        // the first three kinds repeat, so tables that grow must still find addresses stored
        // before they grew.
        text += "http://h/live/" + std::to_string(i % 4000) + "\n";
        text += "http://h/movie/" + std::to_string(i % 3000) + "\n";
        text += "http://h/series/" + std::to_string(i % 2000) + "\n";
        text += "http://h/" + std::to_string(i) + ".ts\n";
    }
    // Taken from a one-piece parse, so it catches differences between piece counts; the fixed
    // sizes below catch a mistake that all of them share.
    const std::string whole = goldenOf(m3u::parseInPieces(text, 3, true, 1)).text();
    for (size_t pieces : {1, 4, 13}) {
        SCOPED_TRACE(testing::Message() << pieces << " pieces");
        const M3UCatalog catalog = m3u::parseInPieces(text, 3, true, pieces);
        // 4000 different live addresses and 6000 different .ts addresses; the latter carry no kind
        // in their path and are typed as live.
        EXPECT_EQ(catalog.channels.size(), 4000u + 6000u);
        EXPECT_EQ(catalog.vod.size(), 3000u);
        // Without names or groups to tell them apart, all series addresses fall into one series,
        // which keeps 2000 episodes after the repeats are dropped.
        ASSERT_EQ(catalog.series.size(), 1u);
        EXPECT_EQ(catalog.series[0].episodes.size(), 2000u);
        EXPECT_EQ(goldenOf(catalog).text(), whole);
    }
}

TEST(M3UParseDigest, CutsFollowALineThatEndsAnEntry) {
    const std::string text = playlist(400, true);
    // The text has enough address lines for every cut, so exactly the nine pieces asked for are
    // expected.
    const std::vector<size_t> starts = m3u::sliceStarts(text, 9);
    EXPECT_EQ(starts.size(), 9u);
    EXPECT_EQ(starts.front(), 0u);
    for (size_t k = 1; k < starts.size(); ++k) {
        // Starts must rise strictly; two equal ones would mean an empty piece.
        ASSERT_LT(starts[k - 1], starts[k]);
        // The cut is a line break; the line before it is not empty and not a directive.
        ASSERT_EQ(text[starts[k]], '\r');
        // The cut is at the carriage return, so the nearest line feed before it ends the previous
        // line. If there is none, npos plus one wraps to 0, the start of the text.
        const size_t lineStart = text.rfind('\n', starts[k]) + 1;
        std::string_view line =
            text::trimWhitespace(std::string_view(text).substr(lineStart, starts[k] - lineStart));
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line[0], '#');
    }
    // Without such a line the text stays whole.
    EXPECT_EQ(m3u::sliceStarts("#EXTM3U\n#EXTINF:-1,A\n#EXTINF:-1,B\n", 4), std::vector<size_t>{0});
    // Even an empty text gives one start, so there is always a first piece to read.
    EXPECT_EQ(m3u::sliceStarts("", 4), std::vector<size_t>{0});
}

} // namespace
