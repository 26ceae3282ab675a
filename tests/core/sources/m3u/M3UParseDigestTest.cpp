#include "sources/m3u/M3UParser.h"
#include "support/GoldenText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ondrel;

// The whole parse of a varied generated playlist against golden text. It pins every field
// the parser writes, so that work on its speed cannot change a result unnoticed.
namespace {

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
        for (size_t k = 0; k < episodes.size(); ++k) {
            const auto& e = episodes[k];
            g.record("episode", k).field("id", e.id).field("season", e.season).field("episode", e.episode);
            g.field("title", e.title).field("plot", e.plot).field("poster", e.poster);
            g.field("durationSecs", e.durationSecs).field("releaseDate", e.releaseDate);
            g.field("streamUrl", e.streamUrl);
        }
    }
    const M3UTyping& t = catalog.typing;
    g.record("catalog", 0).field("fp", catalog.fp).field("valid", catalog.valid);
    g.field("bare", t.bare).field("bareLive", t.bareLive).field("bareVod", t.bareVod);
    g.field("bareSeries", t.bareSeries)
        .field("ambiguousLive", t.ambiguousLive)
        .field("flatSignals", t.flatSignals);
    return g;
}

// A small fixed pseudo-random sequence, so the playlist is the same on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed)
        : s_(seed) {}
    uint64_t below(uint64_t n) {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return (s_ >> 33) % n;
    }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[below(items.size())];
    }

private:
    uint64_t s_;
};

// Entries of every shape the parser tells apart: path kinds and bare addresses, catch-up,
// years, episode codes of each form, decoration rows, repeats, blank names, odd spacing,
// scripts beyond ASCII and combining marks.
std::string playlist(size_t entries, bool crlf) {
    const std::vector<std::string> groups{
        "DE | Sport",      "de | sport",  "Filme 2023",     "VOD Deutsch", "Serien", "Movies",
        "Kino\xC2\xA0 HD", "  Dokus  ",   "Türkçe Diziler", "Películas",   "News",   "",
        "24/7 Kanäle",     "EN ┃ Series", "Radio"};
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
    const std::vector<std::string> bases{"http://h.example/live/u/p/",   "http://h.example/movie/u/p/",
                                         "http://h.example/series/u/p/", "http://cdn.example/hls/",
                                         "https://vod.example/films/",   "rtmp://r.example/app/"};
    const std::vector<std::string> exts{".ts", ".m3u8", ".mkv", ".mp4", "", ".avi", "#frag", "?token=1"};
    Rng rng(42);
    std::string eol = crlf ? "\r\n" : "\n";
    std::string out = "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://epg.example/x.xml\"" + eol;
    for (size_t i = 0; i < entries; ++i) {
        std::string name = rng.pick(names);
        if (rng.below(3) == 0) name += " " + std::to_string(rng.below(40));
        const std::string& group = rng.pick(groups);
        std::string line = "#EXTINF:" + std::string(rng.below(4) == 0 ? "5400" : "-1");
        if (rng.below(2))
            line += " tvg-id=\"" +
                    std::string(rng.below(5) == 0 ? "null" : "ch" + std::to_string(rng.below(50)) + "@HD") +
                    "\"";
        if (rng.below(3) == 0)
            line += " tvg-name=" + (rng.below(2) ? "\"" + name + "\"" : std::string("Plain"));
        if (rng.below(2))
            line += " tvg-logo=\"" +
                    std::string(rng.below(2) ? "https://image.tmdb.org/t/p/x" : "http://logo.example/") +
                    std::to_string(rng.below(30)) + ".jpg\"";
        if (rng.below(5)) line += " GROUP-TITLE=\"" + group + "\"";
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
        line += rng.below(8) == 0 ? " ,\"quoted, name\"" : "," + name;
        out += line + eol;
        if (rng.below(6) == 0) out += "#EXTGRP:" + rng.pick(groups) + eol;
        if (rng.below(10) == 0) out += "#EXTVLCOPT:http-user-agent=Test" + eol;
        if (rng.below(12) == 0) out += eol;
        // Repeats of earlier addresses, in this group or another.
        uint64_t id = rng.below(7) == 0 ? rng.below(i + 1) : i;
        out += rng.pick(bases) + std::to_string(id) + rng.pick(exts) + eol;
    }
    out += "#EXTINF:-1,Trailing without address" + eol;
    return out;
}

TEST(M3UParseDigest, GeneratedPlaylistParsesToTheKnownResult) {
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

} // namespace
