#include "sources/m3u/M3UParser.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ondrel;

// The whole parse of a varied generated playlist, folded into one digest. It pins every
// field the parser writes, so that work on its speed cannot change a result unnoticed.
namespace {

class Digest {
public:
    void add(std::string_view text) {
        for (unsigned char c : text)
            byte(c);
        byte(0xFF); // ends the field, so "ab"+"c" differs from "a"+"bc"
    }
    void add(const std::string& text) { add(std::string_view(text)); }
    void add(const std::optional<std::string>& text) {
        byte(text ? 1 : 0);
        if (text) add(*text);
    }
    void add(int64_t value) {
        for (int i = 0; i < 8; ++i)
            byte(static_cast<unsigned char>(static_cast<uint64_t>(value) >> (8 * i)));
    }
    void add(bool value) { byte(value ? 1 : 0); }
    std::string hex() const {
        char text[20];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h_));
        return text;
    }

private:
    void byte(unsigned char c) {
        h_ ^= c;
        h_ *= 0x100000001b3ULL;
    }
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

std::string digestOf(const M3UCatalog& catalog) {
    Digest d;
    d.add(static_cast<int64_t>(catalog.channels.size()));
    for (const auto& c : catalog.channels) {
        d.add(c.id), d.add(c.playlistId), d.add(c.num), d.add(c.name), d.add(c.grp), d.add(c.logo);
        d.add(c.streamUrl), d.add(c.epgChannelId), d.add(c.archiveSid), d.add(c.isSeparator);
        d.add(c.catOrder), d.add(c.contentHash), d.add(c.archiveDays), d.add(c.archiveSource), d.add(c.adult);
    }
    d.add(static_cast<int64_t>(catalog.vod.size()));
    for (const auto& v : catalog.vod) {
        d.add(v.id), d.add(v.playlistId), d.add(v.num), d.add(v.name), d.add(v.nameNorm), d.add(v.category);
        d.add(v.poster), d.add(v.streamUrl), d.add(v.rating), d.add(v.year), d.add(v.plot), d.add(v.genre);
        d.add(v.added), d.add(v.catOrder), d.add(v.contentHash), d.add(v.cardKey), d.add(v.grp);
        d.add(v.rep), d.add(v.adult);
    }
    d.add(static_cast<int64_t>(catalog.series.size()));
    for (const auto& entry : catalog.series) {
        const Series& s = entry.series;
        d.add(s.id), d.add(s.playlistId), d.add(s.num), d.add(s.name), d.add(s.nameNorm), d.add(s.category);
        d.add(s.poster), d.add(s.rating), d.add(s.year), d.add(s.plot), d.add(s.genre), d.add(s.added);
        d.add(s.catOrder), d.add(s.contentHash), d.add(s.cardKey), d.add(s.grp), d.add(s.rep), d.add(s.adult);
        d.add(static_cast<int64_t>(entry.episodes.size()));
        for (const auto& e : entry.episodes) {
            d.add(e.id), d.add(e.season), d.add(e.episode), d.add(e.title), d.add(e.plot), d.add(e.poster);
            d.add(e.durationSecs), d.add(e.releaseDate), d.add(e.streamUrl);
        }
    }
    d.add(catalog.fp), d.add(catalog.valid);
    const M3UTyping& t = catalog.typing;
    d.add(t.bare), d.add(t.bareLive), d.add(t.bareVod), d.add(t.bareSeries), d.add(t.ambiguousLive);
    d.add(t.flatSignals);
    return d.hex();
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
        const char* digest;
    } cases[] = {
        {3000, false, true, "3b4a902c63fdec78"},
        {3000, true, false, "a7e408af7d79f07b"},
        {40, false, true, "cd0705f86949fc8f"}, // too few waiting entries for flat signals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.entries << " entries crlf=" << c.crlf << " heuristics=" << c.heuristics);
        EXPECT_EQ(digestOf(M3UParser::parseAll(playlist(c.entries, c.crlf), 3, c.heuristics)), c.digest);
    }
}

} // namespace
