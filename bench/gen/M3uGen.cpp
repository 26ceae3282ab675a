/*
 * Writes synthetic M3U playlists with the mix of titles, addresses and attribute styles a parser
 * has to cope with. m3uInput looks for a cached file and has writeM3u make it when there is none;
 * writeM3u runs one M3uWriter over a Sink. For each entry the writer continues the series under
 * way or picks a channel, a film or a new series, and passes attributes, title and address to
 * entry, which writes the lines. The choices share one random generator, so adding or removing a
 * draw changes what follows it in the file.
 */
#include "bench/gen/M3uGen.h"

#include "bench/gen/Cached.h"
#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"
#include "bench/gen/Sink.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ondrel::bench {

namespace {

using Attr = std::pair<std::string_view, std::string>;

constexpr std::string_view panel = "http://line.example-iptv.net:8080";
constexpr std::string_view account = "/u7391/p5528/";

// Pads to at least two digits: 3 becomes "03", while 112 keeps its three.
std::string padded(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", value);
    return digits;
}

// Good for one run: ids, counts and series state carry on from entry to entry and are not reset.
// It holds references to the sink and the options, so both must outlive it.
class M3uWriter {
public:
    M3uWriter(Sink& sink, const M3uGenOptions& options)
        : sink_(sink)
        , options_(options)
        , rng_(options.seed)
        , eol_(options.crlf ? "\r\n" : "\n") {}

    M3uGenCounts run() {
        // A byte order mark counts as one only at the very start, so it goes out before the
        // header.
        if (options_.bom) sink_ << "\xEF\xBB\xBF";
        sink_ << "#EXTM3U url-tvg=\"http://epg.example-iptv.net/xmltv.php\" x-tvg-url=\"\"" << eol_;
        // Each pass writes one entry. Episodes count towards the total while a series as such does
        // not, so the last series may be cut short by the end of the list.
        for (size_t i = 0; i < options_.entries; ++i) {
            if (episodesLeft_ > 0) {
                episode();
                continue;
            }
            // A series brings a run of episodes (meanRun on average), so it is started that
            // much less often than a single entry to keep the shares.
            int liveWeight = options_.livePercent * meanRun;
            // With 50 percent live and 30 percent films the weights are 700, 420 and 20. A series
            // then brings about 14 entries, 280 in weight, which restores 50:30:20.
            int filmWeight = options_.filmPercent * meanRun;
            // Shares that add up to 100 or more leave no series at all, rather than a negative
            // weight.
            int seriesWeight = std::max(0, 100 - options_.livePercent - options_.filmPercent);
            auto roll = static_cast<int>(
                rng_.below(static_cast<uint64_t>(std::max(1, liveWeight + filmWeight + seriesWeight))));
            if (roll < liveWeight) {
                live();
            } else if (roll < liveWeight + filmWeight) {
                film();
            } else {
                startSeries();
                // startSeries writes nothing itself, so the first episode has to follow in the
                // same pass.
                episode();
            }
        }
        counts_.bytes = sink_.written();
        return counts_;
    }

private:
    const Language& language() { return rng_.pick(languages()); }
    // Drawn once for each channel or film and once for a whole series: whether the address goes
    // without the panel's /live, /movie or /series folder.
    bool bare() { return rng_.percent(options_.barePercent); }

    void live() {
        const Language& lang = language();
        // Channels, films, series and episodes draw from the same counter, so no id is used twice
        // in a playlist.
        int64_t id = nextId_++;
        std::string group(rng_.pick(lang.liveGroups));
        std::string name;
        // A decoration row still gets attributes and an address and counts as a live entry; just
        // its name gives it away.
        if (rng_.below(400) == 0) {
            // Providers announce stretches of channels with decoration rows.
            name = rng_.percent(50) ? "━━━━━━━━━━━━━━" : "##### " + group + " #####";
        } else {
            name = std::string(lang.code) + ": " + std::string(rng_.pick(lang.channels)) +
                   std::string(rng_.pick(qualityTags()));
        }
        std::vector<Attr> attrs;
        attrs.emplace_back("tvg-id", guideId(lang, id));
        if (rng_.percent(60)) attrs.emplace_back("tvg-name", name);
        // The remainder makes logos repeat in long lists: ids 10001 and 15001 both lead to 1.png,
        // in the folder of their language.
        attrs.emplace_back("tvg-logo", "http://logos.example-cdn.net/" + std::string(lang.logoTag) + "/" +
                                           std::to_string(id % 5000) + ".png");
        attrs.emplace_back("group-title", group);
        if (rng_.percent(options_.catchupPercent)) catchup(attrs, id);

        std::string url;
        if (bare()) {
            // Three forms: an HLS address on another host, the panel's address ending in .ts, and
            // the same with no extension. None of them says "live" in its path.
            switch (rng_.below(3)) {
            case 0:
                url = "http://cdn" + std::to_string(id % 9) + ".example-tv.net/hls/" + std::to_string(id) +
                      "/index.m3u8";
                break;
            case 1:
                url = std::string(panel) + std::string(account) + std::to_string(id) + ".ts";
                break;
            default:
                url = std::string(panel) + std::string(account) + std::to_string(id);
                break;
            }
        } else {
            url = std::string(panel) + "/live" + std::string(account) + std::to_string(id) +
                  (rng_.percent(70) ? ".ts" : ".m3u8");
        }
        entry(rng_.percent(95) ? "-1" : "0", std::move(attrs), name, group, url);
        ++counts_.live;
    }

    std::string guideId(const Language& lang, int64_t id) {
        // Rolls 0 to 5 give an empty id, 6 to 8 the word "null", 9 to 13 an id with @HD, and the
        // rest a plain one.
        auto roll = rng_.below(100);
        if (roll < 6) return "";
        if (roll < 9) return "null";
        std::string guide = "ch" + std::to_string(id % 5000) + "." + std::string(lang.logoTag);
        if (roll < 14) guide += "@HD";
        return guide;
    }

    void catchup(std::vector<Attr>& attrs, int64_t id) {
        std::string days = std::to_string(rng_.pick(std::span<const int>(catchupDays)));
        // Each case is another way to announce catch-up. The days stand under catchup-days,
        // tvg-rec or timeshift, and the placeholders in braces are written out literally, not
        // filled in here.
        switch (rng_.below(5)) {
        case 0:
            attrs.emplace_back("catchup", "default");
            attrs.emplace_back("catchup-days", days);
            attrs.emplace_back("catchup-source", std::string(panel) + "/timeshift" + std::string(account) +
                                                     "{duration:60}/{Y}-{m}-{d}:{H}-{M}/" +
                                                     std::to_string(id) + ".ts");
            break;
        case 1:
            attrs.emplace_back("catchup", "append");
            attrs.emplace_back("catchup-days", days);
            attrs.emplace_back("catchup-source", "?utc={utc}&lutc={lutc}");
            break;
        case 2:
            attrs.emplace_back("catchup", "flussonic");
            attrs.emplace_back("tvg-rec", days);
            attrs.emplace_back("catchup-source", "http://cdn1.example-tv.net/hls/" + std::to_string(id) +
                                                     "/index-${start}-${duration}.m3u8");
            break;
        case 3:
            attrs.emplace_back("catchup", "shift");
            attrs.emplace_back("timeshift", days);
            break;
        default:
            attrs.emplace_back("catchup-type", "append");
            // A fifth of these channels announce catch-up with zero days.
            attrs.emplace_back("catchup-days", rng_.percent(20) ? "0" : days);
            attrs.emplace_back("catchup-source", "&start={start}&end={end}");
            break;
        }
    }

    void film() {
        const Language& lang = language();
        int64_t id = nextId_++;
        std::string group(rng_.pick(lang.filmGroups));
        int year = rng_.range(1960, 2026);
        std::string name(rng_.pick(lang.films));
        switch (rng_.below(5)) {
        case 0:
            name += " (" + std::to_string(year) + ")";
            break;
        case 1:
            name += " - " + std::to_string(year);
            break;
        case 2:
            name = std::string(lang.code) + ": " + name + " " + std::to_string(year) + " 4K";
            break;
        case 3:
            break; // some films carry no year at all
        default:
            name += " [" + std::to_string(year) + "]";
            break;
        }
        std::vector<Attr> attrs;
        // The attribute is present but empty, which a reader has to tell from a missing one.
        if (rng_.percent(30)) attrs.emplace_back("tvg-id", "");
        if (rng_.percent(60)) attrs.emplace_back("tvg-name", name);
        attrs.emplace_back("tvg-logo", poster(id));
        attrs.emplace_back("group-title", group);
        std::string ext = rng_.percent(60) ? ".mkv" : ".mp4";
        std::string url =
            bare() ? "http://vod.example-cdn.net/films/" + std::to_string(id) + ext
                   : std::string(panel) + "/movie" + std::string(account) + std::to_string(id) + ext;
        // Most films carry -1 for an unknown length, the others a running time in seconds, 4800 to
        // 9000 or 80 to 150 minutes.
        entry(rng_.percent(70) ? "-1" : std::to_string(rng_.range(4800, 9000)), std::move(attrs), name, group,
              url);
        ++counts_.films;
    }

    // The file name depends on the id alone and takes nothing from the random generator, so
    // episodes that pass the same series id share one poster.
    std::string poster(int64_t id) {
        static constexpr std::string_view letters =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string key;
        // Unsigned arithmetic wraps round here and in the loop, which is intended mixing and not
        // an overflow error.
        uint64_t bits = static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ULL;
        for (int i = 0; i < 27; ++i, bits = bits * 6364136223846793005ULL + 1442695040888963407ULL)
            key += letters[(bits >> 33) % letters.size()];
        return "https://image.tmdb.org/t/p/w600_and_h900_bestv2/" + key + ".jpg";
    }

    // Settles what the episodes of a series have in common: title, group, numbering style and kind
    // of address. These are drawn once, so a series does not change its looks halfway.
    void startSeries() {
        const Language& lang = language();
        seriesLang_ = &lang;
        seriesTitle_ = std::string(rng_.pick(lang.series));
        if (rng_.percent(30)) seriesTitle_ = std::string(lang.code) + ": " + seriesTitle_;
        seriesGroup_ = std::string(rng_.pick(lang.seriesGroups));
        // The series takes an id of its own for the poster and the bare address; if that is 10001,
        // its first episode gets 10002.
        seriesId_ = nextId_++;
        seriesBare_ = bare();
        seriesStyle_ = static_cast<int>(rng_.below(4));
        season_ = rng_.range(1, 3);
        // episode raises the number before using it, so the first one written is 1.
        episode_ = 0;
        // Spread evenly around meanRun, 4 to 24 episodes, so that the average matches the weights
        // in run.
        episodesLeft_ = rng_.range(meanRun - 10, meanRun + 10);
        ++counts_.series;
    }

    void episode() {
        --episodesLeft_;
        // A season ends after 12 episodes: a run of 14 starting in season 2 goes from S02 E01 to
        // S02 E12, then S03 E01 and S03 E02.
        if (++episode_ > 12) {
            ++season_;
            episode_ = 1;
        }
        int64_t id = nextId_++;
        std::string code;
        // For season 1, episode 2 the styles give " S01 E02", " S01E02", " - S01 E02" and "
        // s01e02".
        switch (seriesStyle_) {
        case 0:
            code = " S" + padded(season_) + " E" + padded(episode_);
            break;
        case 1:
            code = " S" + padded(season_) + "E" + padded(episode_);
            break;
        case 2:
            code = " - S" + padded(season_) + " E" + padded(episode_);
            break;
        default:
            code = " s" + padded(season_) + "e" + padded(episode_);
            break;
        }
        std::string name = seriesTitle_ + code;
        std::vector<Attr> attrs;
        if (rng_.percent(60)) attrs.emplace_back("tvg-name", name);
        attrs.emplace_back("tvg-logo", poster(seriesId_));
        attrs.emplace_back("group-title", seriesGroup_);
        // A bare address repeats season and episode in its path, whereas the panel's has just the
        // episode id, leaving the title as the one place to read them from.
        std::string url = seriesBare_ ? "http://vod.example-cdn.net/shows/" + std::to_string(seriesId_) +
                                            "/s" + padded(season_) + "e" + padded(episode_) + ".mp4"
                                      : std::string(panel) + "/series" + std::string(account) +
                                            std::to_string(id) + (rng_.percent(80) ? ".mkv" : ".mp4");
        entry("-1", std::move(attrs), name, seriesGroup_, url);
        ++counts_.episodes;
    }

    void entry(const std::string& duration, std::vector<Attr> attrs, const std::string& name,
               const std::string& group, const std::string& url) {
        // Attributes come in any order from real providers.
        for (size_t i = attrs.size(); i > 1; --i)
            std::swap(attrs[i - 1], attrs[rng_.below(i)]);
        // In these entries the group moves from the attribute to an #EXTGRP line of its own below.
        bool extgrp = rng_.percent(3);
        std::string line = "#EXTINF:" + duration;
        for (const auto& [key, value] : attrs) {
            if (extgrp && key == "group-title") continue;
            line += ' ';
            line += key;
            line += '=';
            auto quoting = rng_.below(100);
            // An unquoted value must not be empty or hold a space, comma or quote, or a reader
            // could not tell where it ends.
            bool plain = value.find_first_of(" ,\"'") == std::string::npos && !value.empty();
            if (quoting < 2 && plain) {
                line += value;
            } else if (quoting < 3 && value.find('\'') == std::string::npos) {
                // Also takes values that drew no quotes but need them: "DE Sport" with a roll of 1
                // is not plain because of its space and lands here.
                line += '\'' + value + '\'';
            } else {
                line += '"' + value + '"';
            }
        }
        sink_ << line << "," << name << eol_;
        if (extgrp) sink_ << "#EXTGRP:" << group << eol_;
        if (rng_.percent(2)) sink_ << "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (SMART-TV; Linux)" << eol_;
        // The address closes the entry, since the # lines above describe the address that follows
        // them.
        sink_ << url << eol_;
        if (rng_.percent(1)) sink_ << eol_;
    }

    // 7 is listed three times to make a week the most frequent choice.
    static constexpr int catchupDays[] = {1, 2, 3, 5, 7, 7, 7, 14};
    // Used for the weights in run as well as the length of a series. It must stay above 10, or
    // startSeries could draw a run without episodes.
    static constexpr int meanRun = 14;

    Sink& sink_;
    const M3uGenOptions& options_;
    Rng rng_;
    std::string_view eol_;
    M3uGenCounts counts_;
    int64_t nextId_ = 10001;

    const Language* seriesLang_ = nullptr;
    // Set by startSeries and read by episode until episodesLeft_ reaches 0; season_ and episode_
    // move on with each episode.
    std::string seriesTitle_;
    std::string seriesGroup_;
    int64_t seriesId_ = 0;
    bool seriesBare_ = false;
    int seriesStyle_ = 0;
    int season_ = 1;
    int episode_ = 0;
    int episodesLeft_ = 0;
};

} // namespace

M3uGenCounts writeM3u(const std::filesystem::path& file, const M3uGenOptions& options) {
    Sink sink(file, false);
    M3uGenCounts counts = M3uWriter(sink, options).run();
    sink.close();
    return counts;
}

// Only the entry count and the seed go into the name; other options keep their defaults. A change
// to the writer does not reach files already cached under the same name, so the name has to change
// with it.
std::filesystem::path m3uInput(size_t entries, uint64_t seed) {
    return cachedInput("playlist_" + std::to_string(entries) + "_" + std::to_string(seed) + "_v1.m3u",
                       [&](const std::filesystem::path& file) {
                           M3uGenOptions options;
                           options.entries = entries;
                           options.seed = seed;
                           writeM3u(file, options);
                       });
}

} // namespace ondrel::bench
