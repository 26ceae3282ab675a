/*
 * Checks how the parser decides between live channel, film and series episode when an address does
 * not tell. Small playlists are assembled from Entry values, parsed as a whole, and judged by the
 * sizes of the catalog's lists and by its typing counters. The later tests cover how episodes are
 * gathered into series, how the hand-written matchers compare with regular expressions, and
 * whether reading from a file in pieces gives the in-memory result. Since a verdict can rest on a
 * whole group or on the whole text, the number and mix of entries in each case matter as much as
 * their wording.
 */
#include "core/sources/m3u/M3UBuilder.h"
#include "core/sources/m3u/M3UParser.h"
#include "core/sources/m3u/M3UPatterns.h"
#include "core/sources/m3u/M3UTextFile.h"
#include "core/text/Regex.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

constexpr int64_t pl = 3;
// Used as a tvg-logo value, this address counts as a film sign; a logo such as "x.png" is not used
// that way here.
constexpr const char* poster = "https://image.tmdb.org/t/p/w600/abc.jpg";

// One bare entry (no path kind) of a playlist under construction.
struct Entry {
    std::string name;
    // An empty group leaves the group-title attribute out altogether.
    std::string group;
    std::string url;
    // Copied as it stands into the "#EXTINF" line, so quotes and attribute names must already be
    // in it.
    std::string extra = ""; // more attributes
    // Written straight after "#EXTINF:". The default -1 gives no running time, while a value such
    // as 5400 serves as a film sign.
    std::string duration = "-1";
};

// Writes the header and then two lines for each entry, in the given order. Nothing is escaped, so
// a quote in a group or a line break in a name would change the structure of the text.
std::string playlist(const std::vector<Entry>& entries) {
    std::string text = "#EXTM3U\n";
    for (const auto& e : entries) {
        text += "#EXTINF:" + e.duration;
        if (!e.group.empty()) text += " group-title=\"" + e.group + "\"";
        if (!e.extra.empty()) text += " " + e.extra;
        text += "," + e.name + "\n" + e.url + "\n";
    }
    return text;
}

// Calls make with 0 to count - 1 in order, which lets a case give a sign to an exact share of its
// entries through the index.
std::vector<Entry> repeat(int count, const std::function<Entry(int)>& make) {
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(make(i));
    return entries;
}

// The path has no live, movie or series part, so the kind has to come from the extension, the
// attributes, the name or the group.
std::string url(int i, const char* ext = "") {
    return "http://cdn.example/x/" + std::to_string(i) + ext;
}

} // namespace

TEST(M3UKindTyping, GroupVerdicts) {
    struct Case {
        const char* label;
        std::vector<Entry> entries;
        size_t films, live;
    };
    const Case cases[] = {
        {"vod word without guide ids",
         repeat(10,
                [](int i) {
                    return Entry{"Title " + std::to_string(i), "VOD | DE", url(i)};
                }),
         10, 0},
        {"vod word with guide ids on a tenth",
         repeat(10,
                [](int i) {
                    // Only entry 0 has a guide id. One in ten is enough to turn the whole VOD
                    // group live, including the nine entries without an id.
                    return Entry{"Title " + std::to_string(i), "VOD | DE", url(i),
                                 i == 0 ? "tvg-id=\"a.de\" tvg-logo=\"x.png\"" : ""};
                }),
         0, 10},
        {"years and posters without a group word",
         repeat(40,
                [](int i) {
                    // Every name has a year, but only indexes ending in 0 to 5 have a poster,
                    // which is 24 of 40. All 40 become films, so the other 16 are carried by their
                    // group.
                    return Entry{"Film " + std::to_string(i) + " (1999)", "Collection", url(i),
                                 i % 10 < 6 ? std::string("tvg-logo=\"") + poster + "\"" : ""};
                }),
         40, 0},
        {"the same under a live word",
         repeat(40,
                [](int i) {
                    // The entries are those of the case before, but the group's live word stops
                    // the group from carrying them. Each stands alone: the 24 with year and poster
                    // are films, the 16 with only a year are live.
                    return Entry{"Film " + std::to_string(i) + " (1999)", "Sport Collection", url(i),
                                 i % 10 < 6 ? std::string("tvg-logo=\"") + poster + "\"" : ""};
                }),
         24, 16},
        {"film word with years and video files",
         repeat(6,
                [](int i) {
                    return Entry{"Kino " + std::to_string(i) + " 2004", "Filme", url(i, ".mkv")};
                }),
         6, 0},
        {"durations with video files",
         repeat(5,
                [](int i) {
                    // The group name says nothing here; running time and file extension together
                    // are enough for a film.
                    return Entry{"Clip " + std::to_string(i), "Misc", url(i, ".avi"), "", "5400"};
                }),
         5, 0},
        {"live streams win over a film group",
         repeat(6,
                [](int i) {
                    // The .ts extension outweighs both the year in the name and the VOD group.
                    return Entry{"Film " + std::to_string(i) + " 2004", "VOD", url(i, ".ts")};
                }),
         0, 6},
        {"a year alone is live", {{"News 2024", "Info", url(1)}}, 0, 1},
        {"a year with a video file is a film", {{"News 2024", "Info", url(1, ".mp4")}}, 1, 0},
        {"a guide id makes live", {{"Heat 1995", "", url(1, ".mkv"), "tvg-id=\"x\""}}, 1, 0},
        {"a guide id alone is live", {{"Heat 1995", "", url(1), "tvg-id=\"x\""}}, 0, 1},
    };
    for (const auto& c : cases) {
        auto catalog = M3UParser::parseAll(playlist(c.entries), pl, true);
        EXPECT_EQ(catalog.vod.size(), c.films) << c.label;
        EXPECT_EQ(catalog.channels.size(), c.live) << c.label;
        const auto& t = catalog.typing;
        // Each bare entry must be counted under exactly one kind, whatever the verdict was.
        EXPECT_EQ(t.bare, t.bareLive + t.bareVod + t.bareSeries) << c.label;
    }
}

TEST(M3UKindTyping, StrongEpisodeCodeWinsInAFilmGroup) {
    auto entries = repeat(6, [](int i) {
        return Entry{"Title " + std::to_string(i), "VOD", url(i, ".mp4")};
    });
    // A seventh entry in a group of six films. Its SxxEyy code takes it out of the film verdict
    // without changing the verdict for the others.
    entries.push_back({"Dark S01E03", "VOD", url(99, ".mp4")});
    auto catalog = M3UParser::parseAll(playlist(entries), pl, true);
    EXPECT_EQ(catalog.vod.size(), 6u);
    ASSERT_EQ(catalog.series.size(), 1u);
    EXPECT_EQ(catalog.series[0].series.name, "Dark");
    EXPECT_EQ(catalog.typing.bareSeries, 1);
    EXPECT_EQ(catalog.typing.bareVod, 6);
}

TEST(M3UKindTyping, WeakEpisodeSignsInASeriesGroup) {
    auto entries = repeat(6, [](int i) {
        // "Cap" with a number is a weak sign that counts only with support from the group name,
        // here the word "Series".
        return Entry{"Novela Cap " + std::to_string(i + 1), "Series Latinas", url(i)};
    });
    auto catalog = M3UParser::parseAll(playlist(entries), pl, true);
    EXPECT_EQ(catalog.typing.bareSeries, 6);
    // Without a season code each name is its own series title.
    ASSERT_EQ(catalog.series.size(), 6u);
    EXPECT_EQ(catalog.series[5].series.name, "Novela Cap 6");
    ASSERT_EQ(catalog.series[5].episodes.size(), 1u);
    EXPECT_EQ(catalog.series[5].episodes[0].season, 1);
    // The 6 in "Cap 6" is not read as an episode number. The entry is the first of its own series,
    // so it gets season 1, episode 1.
    EXPECT_EQ(catalog.series[5].episodes[0].episode, 1);
    // Under a neutral title the same entries stay live.
    for (auto& e : entries)
        e.group = "Latinas";
    EXPECT_EQ(M3UParser::parseAll(playlist(entries), pl, true).channels.size(), 6u);
}

TEST(M3UKindTyping, FlatSignals) {
    // No signal is reported flat for 49 entries, although several never occur and the guide id
    // occurs once. The same shares in a longer list do count, so the length matters.
    auto few = repeat(49, [](int i) {
        return Entry{"C" + std::to_string(i), "G", url(i), i == 0 ? "tvg-id=\"x\"" : ""};
    });
    EXPECT_EQ(M3UParser::parseAll(playlist(few), pl, true).typing.flatSignals, "");

    // 1 guide id among 200 waiting entries: flat, so that entry's guide id does not make it live.
    auto many = repeat(200, [](int i) {
        // The year is on all 200 names and the guide id on one. A sign that nearly every entry
        // has, or nearly none, does not tell entries apart.
        return Entry{"Heat " + std::to_string(i) + " 1995", "G", url(i), i == 0 ? "tvg-id=\"x\"" : ""};
    });
    auto catalog = M3UParser::parseAll(playlist(many), pl, true);
    EXPECT_EQ(catalog.typing.flatSignals, "tvg-id,year,tmdb-logo,duration,video-ext");
    EXPECT_EQ(catalog.typing.bareLive, 200);
    // With all five signals discarded, nothing is left to type these entries by, so all 200 are
    // live by default and counted as ambiguous.
    EXPECT_EQ(catalog.typing.ambiguousLive, 200);
}

TEST(M3UKindTyping, SeriesCollection) {
    // These paths contain /series/, so the kind is settled and only the gathering is tested. The
    // names vary the code's form, the letter case and the spacing, and some addresses come back
    // under another title or group.
    const std::string text =
        "#EXTM3U\n"
        "#EXTINF:-1 group-title=\"S\" tvg-logo=\"p1\",The Show - S01 E01\nhttp://srv/series/1.mp4\n"
        "#EXTINF:-1 group-title=\"S\" tvg-logo=\"p2\",the show S01E02\nhttp://srv/series/2.mp4\n"
        "#EXTINF:-1 group-title=\"S\",The Show S01E02\nhttp://srv/series/2.mp4\n"
        "#EXTINF:-1 group-title=\"S\",Other (US) S02E05\nhttp://srv/series/2.mp4\n"
        "#EXTINF:-1 group-title=\"T\",The Show S01E01\nhttp://srv/series/9.mp4\n"
        "#EXTINF:-1 group-title=\"S\",The Show\nhttp://srv/series/3.mp4\n"
        "#EXTINF:-1 group-title=\"S\",Show 1x07\nhttp://srv/series/7.mp4\n"
        "#EXTINF:-1 group-title=\"S\",S01E01\nhttp://srv/series/8.mp4\n";
    auto catalog = M3UParser::parseAll(text, pl, true);
    // The five are The Show in S, Other (US) in S, The Show in T, Show in S and S01E01 in S. Title
    // case does not separate series, but the group does.
    ASSERT_EQ(catalog.series.size(), 5u);
    const auto& show = catalog.series[0];
    EXPECT_EQ(show.series.name, "The Show"); // " - " before the code is dropped, the first title wins
    EXPECT_EQ(show.series.poster, "p1");
    EXPECT_EQ(show.series.category, "S");
    EXPECT_EQ(show.series.num, 1);
    ASSERT_EQ(show.episodes.size(), 3u); // the repeated address is dropped
    // An episode keeps its full name as written, code and case included, while the series takes
    // its name from the first entry.
    EXPECT_EQ(show.episodes[1].title, "the show S01E02");
    // Of the two entries with address 2.mp4 the first one stays, so its logo is kept.
    EXPECT_EQ(show.episodes[1].poster, "p2");
    EXPECT_EQ(show.episodes[2].season, 1); // no code: next number in season 1
    EXPECT_EQ(show.episodes[2].episode, 3);
    // The id comes from the address alone, so renaming an entry does not change it.
    EXPECT_EQ(show.episodes[0].id, "m3u:" + M3UParser::fnv64("http://srv/series/1.mp4"));
    const auto& other = catalog.series[1];
    EXPECT_EQ(other.series.name, "Other (US)"); // a closing parenthesis stays
    ASSERT_EQ(other.episodes.size(), 1u);
    EXPECT_EQ(other.episodes[0].id, show.episodes[1].id); // same address under another title
    EXPECT_EQ(catalog.series[2].series.category, "T");    // same title, other group: another series
    EXPECT_EQ(catalog.series[2].series.catOrder, 1);
    EXPECT_EQ(catalog.series[3].series.name, "Show");
    EXPECT_EQ(catalog.series[3].episodes[0].episode, 7);
    EXPECT_EQ(catalog.series[4].series.name, "S01E01"); // nothing before the code: the name
    // The key is the group, a zero byte and the lower-case title. The byte is appended as a char
    // because a string literal would end at it; it keeps a group and title pair from running
    // together into the key of another pair.
    std::string key = std::string("S") + '\0' + "the show";
    // The leading 3 is the playlist id passed to the parse, so equal series in two playlists get
    // different ids.
    EXPECT_EQ(show.series.id, "3:series:m" + M3UParser::fnv64(key));
}

TEST(M3UKindTyping, HandMatchersAgreeWithTheExpressions) {
    // The expression is the reference for findSxxEyy. It takes up to three season digits, at most
    // one blank and up to four episode digits, with no letter or digit before the S. S1234E01 and
    // XS01E02 therefore have no match, and the closing lookahead refuses S01E12345 instead of
    // cutting it to four digits.
    const text::Regex sxxeyy("(?<![A-Za-z0-9])S(\\d{1,3})\\s?E(\\d{1,4})(?!\\d)",
                             text::Regex::CaseInsensitive);
    // Accepts 1900 to 2099 with no digit on either side, so 19999 holds no year.
    const text::Regex year("(?<!\\d)(?:19|20)\\d{2}(?!\\d)");
    const char* samples[] = {
        "Dark S01E02", "dark s1 e2",     "XS01E02",         "S1234E01",  "S01E12345",
        "S01  E02",    "S01\u00a0E02",   "S01\tE02",        "ſ01E02",    "\u212aS01E02",
        "S٠١E٠٢",      "S01E02S03E04",   "1S01E01",         "s001e0001", "S01E",
        "Film 1999",   "19999",          "2020-2021",       "x2019",     "۱۹۹۹ 2001",
        "20٢٠",        "Kanal 7 (2023)", "S01E02 and 1999", "é S05E06",  "",
    };
    for (const char* sample : samples) {
        auto expected = sxxeyy.firstMatch(sample);
        auto actual = m3u::findSxxEyy(sample);
        // Has to stop the test on failure, because the code below dereferences both results.
        ASSERT_EQ(actual.has_value(), expected.has_value()) << sample;
        if (expected) {
            std::string_view s(sample);
            // The begin and end values are offsets into the sample, so equal text shows that the
            // matcher stops at the same place and does not merely find something.
            EXPECT_EQ(std::string(s.substr(actual->begin, actual->end - actual->begin)), expected->text())
                << sample;
        }
        // The pre-tests never hide a match of their expressions.
        if (m3u::patterns().weakEp.search(sample)) {
            // Only this direction is required. A pre-test may say yes where the expression finds
            // nothing, but a wrong no would lose an episode.
            EXPECT_TRUE(m3u::maybeWeakEp(sample)) << sample;
        }
        auto nxnn = m3u::patterns().nxnn.firstMatch(sample);
        auto pair = m3u::findNxNN(sample);
        ASSERT_EQ(pair.has_value(), nxnn.has_value()) << sample;
        if (pair) {
            std::string_view s(sample);
            EXPECT_EQ(std::string(s.substr(pair->begin, pair->end - pair->begin)), nxnn->text()) << sample;
        }
        auto years = year.allMatches(sample);
        // In "2020-2021" both years match and 2021 is expected. A title that contains a year may
        // also end with its release year.
        auto last = m3u::lastYear(sample);
        ASSERT_EQ(last.has_value(), !years.empty()) << sample;
        if (last) {
            EXPECT_EQ(std::string(*last), years.back().text()) << sample;
        }
    }
}

TEST(M3UKindTyping, AReadingOfTheTextOnDiskTypesAsOneReadingInMemory) {
    // The group's first entries carry no film sign; its later entries make it a film group, and
    // the guide ids of a few entries late in the text are not flat: typing needs the whole text
    // first. Read in pieces from a file whose pages are dropped as each piece is passed and after
    // each batch of records, the result is the in-memory reading's in one piece.
    std::vector<Entry> entries = repeat(120, [](int i) {
        return Entry{"Story " + std::to_string(i), "Kino Abend", url(i, ".mp4"), "", "-1"};
    });
    for (int i = 0; i < 240; ++i) {
        // The first 120 rounds add live news and the next 120 add films with year, poster and
        // running time. This keeps the film signs far from the early Kino Abend entries they
        // decide.
        const bool late = i >= 120;
        // The offsets 1000 to 4000 keep the addresses of the blocks apart, so no entry is dropped
        // as a repeat.
        entries.push_back(late ? Entry{"Story " + std::to_string(i) + " (199" + std::to_string(i % 10) + ")",
                                       "Kino Abend", url(i + 1000, ".mp4"),
                                       "tvg-logo=\"" + std::string(poster) + "\"", "5400"}
                               : Entry{"News " + std::to_string(i), "Nachrichten", url(i + 2000, ".ts")});
    }
    for (int i = 0; i < 60; ++i)
        entries.push_back(Entry{"Show S01E" + std::to_string(i + 1), "Serien", url(i + 3000, ".mkv")});
    for (int i = 0; i < 6; ++i)
        entries.push_back(Entry{"Sender " + std::to_string(i), "Sport", url(i + 4000),
                                "tvg-id=\"s" + std::to_string(i) + "\""});
    const std::string text = playlist(entries);
    const M3UCatalog whole = m3u::parseInPieces(text, pl, true, 1, 1);
    // Only entry 0 has a name starting with "Story 0", so this checks that the playlist really
    // contains the hard case before the two readings are compared.
    ASSERT_GT(std::count_if(whole.vod.begin(), whole.vod.end(),
                            [](const Vod& film) { return film.name.rfind("Story 0", 0) == 0; }),
              0)
        << "an early entry without any film sign is typed by its group's later entries";

    const std::shared_ptr<const M3UTextFile> file = M3UTextFile::of(text);
    size_t passed = 0;
    // The reading works on the file's view, so the file object has to outlive it. The callback
    // gives back the pages of each part as soon as the reading has passed it.
    M3UReading reading(file->view(), pl, true, 8, 4, [&](std::string_view part) {
        ++passed;
        file->release(part);
    });
    // The counters and other catalog data come first, and the three lists are then fetched one by
    // one. Records are thus built from text whose pages were already released, which must still be
    // readable.
    M3UCatalog onDisk = reading.recordless();
    onDisk.channels = reading.channels();
    onDisk.vod = reading.films();
    onDisk.series = reading.series();
    EXPECT_GT(passed, 8u) << "the pages are dropped as the reading goes";
    EXPECT_EQ(onDisk, whole);
}
