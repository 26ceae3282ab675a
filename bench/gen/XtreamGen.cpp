/*
 * Writes the JSON arrays an Xtream panel answers with, either the streams of a section or its
 * categories. xtreamInput and xtreamCategoriesInput name a cached file and pass a callback that
 * runs the matching write function, which drives one XtreamWriter over an uncompressed Sink.
 * streams() draws the category, the adult flag and the escaping for each element, then hands over
 * to live(), film() or series() to write one object. Both arrays count category ids from
 * firstCategoryId and use adultCategory(), so they agree when made with the same number of
 * categories.
 */
#include "bench/gen/XtreamGen.h"

#include "bench/gen/Cached.h"
#include "bench/gen/Json.h"
#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"
#include "bench/gen/Sink.h"

#include <initializer_list>
#include <string>

namespace ondrel::bench {

namespace {

// Joins texts by appending; GCC 12 warns falsely on chains that start with a literal.
std::string concat(std::initializer_list<std::string_view> parts) {
    // The views may point at temporaries such as std::to_string results, which live until the
    // caller's full expression ends; the text is copied here before that.
    std::string out;
    for (auto part : parts)
        out.append(part);
    return out;
}

constexpr std::string_view imageHost = "http://img.example-iptv.net:8080/images/";

// The result becomes part of the cached file names, so each section needs its own text.
std::string_view sectionName(XtreamSection section) {
    switch (section) {
    case XtreamSection::Live:
        return "live";
    case XtreamSection::Vod:
        return "vod";
    case XtreamSection::Series:
        return "series";
    }
    return "";
}

// The adult category is the last one, as many panels file it.
bool adultCategory(size_t index, size_t count) {
    // With 80 categories only index 79, id 180, is adult; with none or one, no category is.
    return count > 1 && index + 1 == count;
}

// Goes through the languages first and moves to the next name of the pool once per full turn, so
// neighbouring categories differ in language. The language list and the pools must not be empty.
std::string categoryName(XtreamSection section, size_t index, size_t count) {
    if (adultCategory(index, count)) return "FOR ADULTS 18+";
    auto langs = languages();
    const Language& lang = langs[index % langs.size()];
    auto pool = section == XtreamSection::Live  ? lang.liveGroups
                : section == XtreamSection::Vod ? lang.filmGroups
                                                : lang.seriesGroups;
    size_t round = index / langs.size();
    std::string name(pool[round % pool.size()]);
    // A number marks each reuse of the pool, so a name does not come back unchanged within its
    // language. With 4 languages and 3 names, index 13 is round 3, which gives the first name
    // again with " 2" added.
    if (round >= pool.size()) name += concat({" ", std::to_string(round / pool.size() + 1)});
    return name;
}

// A number as JSON, written as a text now and then as many panels do.
std::string number(Rng& rng, int64_t value, int textPercent) {
    // textPercent is the chance in a hundred of quotes, so 101 comes out either as a bare number
    // or as a quoted text.
    return rng.percent(textPercent) ? concat({"\"", std::to_string(value), "\""}) : std::to_string(value);
}

// Writes one array per object, since the counts add up over its lifetime and are never reset.
class XtreamWriter {
public:
    XtreamWriter(Sink& sink, XtreamSection section, const XtreamGenOptions& options)
        : sink_(sink)
        , section_(section)
        , options_(options)
        , rng_(options.seed * 7919 + static_cast<int>(section)) {}

    XtreamGenCounts streams() {
        sink_ << "[";
        for (size_t n = 0; n < options_.streams; ++n) {
            // The comma goes before each element but the first, so zero streams give a valid empty
            // array.
            if (n > 0) sink_ << ",";
            // With no categories the draw is still made over one, so the streams point at id 101.
            size_t category = rng_.below(options_.categories == 0 ? 1 : options_.categories);
            bool adult = adultCategory(category, options_.categories);
            // The flag adds 0 or 1.
            counts_.adult += adult;
            // Drawn once per stream before its object is written; str() reads it, so all texts
            // that go through str() in one object are escaped the same way.
            escapeUnicode_ = rng_.percent(30);
            switch (section_) {
            case XtreamSection::Live:
                live(n, category, adult);
                break;
            case XtreamSection::Vod:
                film(n, category, adult);
                break;
            case XtreamSection::Series:
                series(n, category, adult);
                break;
            }
            ++counts_.streams;
        }
        sink_ << "]";
        counts_.bytes = sink_.written();
        return counts_;
    }

    // Counts the categories in counts_.streams and leaves counts_.adult at zero. escapeUnicode_ is
    // not drawn here, so it keeps its initial false.
    XtreamGenCounts categories() {
        sink_ << "[";
        for (size_t i = 0; i < options_.categories; ++i) {
            if (i > 0) sink_ << ",";
            sink_ << "{\"category_id\":" << number(rng_, firstCategoryId + static_cast<int64_t>(i), 90)
                  << ",\"category_name\":" << str(categoryName(section_, i, options_.categories))
                  << ",\"parent_id\":0";
            // Only the adult category has this key; a reader must take its absence as not adult.
            if (adultCategory(i, options_.categories)) sink_ << ",\"is_adult\":\"1\"";
            sink_ << "}";
            ++counts_.streams;
        }
        sink_ << "]";
        counts_.bytes = sink_.written();
        return counts_;
    }

private:
    std::string str(std::string_view text) { return jsonString(text, true, escapeUnicode_); }
    const Language& language() { return rng_.pick(languages()); }
    // Gives the same id as categories() for that index, but whether it is quoted is drawn anew
    // each time, so ids must be compared by value and not by JSON type.
    std::string categoryId(size_t category) {
        return number(rng_, firstCategoryId + static_cast<int64_t>(category), 95);
    }
    // Unix seconds, here always quoted, starting from September 2020.
    std::string added() { return concat({"\"", std::to_string(1600000000 + rng_.below(190000000)), "\""}); }

    void live(size_t n, size_t category, bool adult) {
        const Language& lang = language();
        // Ids follow the position, so they are unique within the array: the first stream is 20001.
        int64_t id = 20001 + static_cast<int64_t>(n);
        std::string name = std::string(lang.code) + ": " + std::string(rng_.pick(lang.channels)) +
                           std::string(rng_.pick(qualityTags()));
        // One draw decides both archive keys, so a channel without an archive always has a
        // duration of 0.
        bool archive = rng_.percent(20);
        // About 8 percent are null, 8 percent of the others an empty text, and the rest an id such
        // as "ch1." and the language's tag for stream 20001. Streams 5,000 apart share the number.
        std::string guide = rng_.percent(8) ? "null"
                            : rng_.percent(8)
                                ? "\"\""
                                : str(concat({"ch", std::to_string(id % 5000), ".", lang.logoTag}));
        // Since C++17 the operands of << are evaluated left to right, so the draws follow the
        // order of the keys, and moving a key changes later values. An adult stream skips the draw
        // between 0 and "0".
        sink_ << "{\"num\":" << static_cast<int64_t>(n + 1) << ",\"name\":" << str(name)
              << ",\"stream_type\":\"live\",\"stream_id\":" << number(rng_, id, 5)
              << ",\"stream_icon\":" << str(std::string(imageHost) + std::to_string(id % 5000) + ".png")
              << ",\"epg_channel_id\":" << guide << ",\"added\":" << added() << ",\"is_adult\":"
              << (adult              ? "\"1\""
                  : rng_.percent(50) ? "0"
                                     : "\"0\"")
              << ",\"category_id\":" << categoryId(category) << ",\"category_ids\":["
              << static_cast<int64_t>(firstCategoryId + category)
              << "],\"custom_sid\":\"\",\"tv_archive\":" << (archive ? 1 : 0)
              << ",\"direct_source\":\"\",\"tv_archive_duration\":"
              << (archive ? number(rng_, rng_.range(1, 14), 60) : "0") << "}";
    }

    void film(size_t n, size_t category, bool adult) {
        const Language& lang = language();
        int64_t id = 500001 + static_cast<int64_t>(n);
        int year = rng_.range(1960, 2026);
        std::string name = concat({rng_.pick(lang.films), " (", std::to_string(year), ")"});
        // std::to_string gives six decimals, so a draw of 73 becomes "7.300000" and is cut to
        // "7.3". Three characters are enough only below 10, which the upper bound of 95 ensures.
        std::string rating =
            rng_.percent(15) ? "\"0\""
                             : concat({"\"", std::to_string(rng_.range(10, 95) / 10.0).substr(0, 3), "\""});
        // The title is a draw of its own and may differ from the name, while the year is the one
        // in the name. The extension is mkv for 60 percent, mp4 for 36 and empty for 4.
        sink_ << "{\"num\":" << static_cast<int64_t>(n + 1) << ",\"name\":" << str(name)
              << ",\"title\":" << str(rng_.pick(lang.films)) << ",\"year\":\"" << year
              << "\",\"stream_type\":\"movie\",\"stream_id\":" << number(rng_, id, 5) << ",\"stream_icon\":"
              << str(concat(
                     {"https://image.tmdb.org/t/p/w600_and_h900_bestv2/m", std::to_string(id), ".jpg"}))
              << ",\"rating\":" << rating << ",\"rating_5based\":" << rng_.range(0, 5)
              << ",\"added\":" << added() << ",\"is_adult\":" << (adult ? "1" : "0")
              << ",\"category_id\":" << categoryId(category) << ",\"category_ids\":["
              << static_cast<int64_t>(firstCategoryId + category) << "],\"container_extension\":\""
              << (rng_.percent(60)   ? "mkv"
                  : rng_.percent(90) ? "mp4"
                                     : "")
              << "\",\"custom_sid\":null,\"direct_source\":\"\"}";
    }

    void series(size_t n, size_t category, bool adult) {
        const Language& lang = language();
        int64_t id = 7001 + static_cast<int64_t>(n);
        int year = rng_.range(1990, 2026);
        // The fixed digits pad the month and keep the day between 10 and 19, so the date exists in
        // every month: draws of 3 and 7 give "-03-17".
        std::string date = std::to_string(year) + "-0" + std::to_string(rng_.range(1, 9)) + "-1" +
                           std::to_string(rng_.range(0, 9));
        std::string plot;
        for (int w = 0; w < 12; ++w)
            plot += concat({w ? " " : "", rng_.pick(lang.words)});
        // The date is written under release_date and again under one of two spellings that differ
        // only in case. The is_adult key appears on adult series only.
        sink_ << "{\"num\":" << static_cast<int64_t>(n + 1) << ",\"name\":" << str(rng_.pick(lang.series))
              << ",\"title\":" << str(rng_.pick(lang.series)) << ",\"year\":\"" << year
              << "\",\"stream_type\":\"series\",\"series_id\":" << number(rng_, id, 5) << ",\"cover\":"
              << str(concat(
                     {"https://image.tmdb.org/t/p/w600_and_h900_bestv2/s", std::to_string(id), ".jpg"}))
              << ",\"plot\":" << str(plot) << ",\"cast\":\"\",\"director\":\"\",\"genre\":\"Drama, Crime\""
              << ",\"release_date\":\"" << date << "\",\""
              << (rng_.percent(50) ? "releaseDate" : "releasedate") << "\":\"" << date
              << "\",\"last_modified\":" << added() << ",\"rating\":\"" << rng_.range(1, 9)
              << "\",\"rating_5based\":" << rng_.range(0, 5) << ",\"backdrop_path\":["
              << str(concat({"https://image.tmdb.org/t/p/w1280/b", std::to_string(id), ".jpg"}))
              << "],\"youtube_trailer\":\"\",\"episode_run_time\":\"" << rng_.range(20, 60)
              << "\",\"category_id\":" << categoryId(category) << ",\"category_ids\":["
              << static_cast<int64_t>(firstCategoryId + category) << "]"
              << (adult ? ",\"is_adult\":\"1\"" : "") << "}";
    }

    Sink& sink_;
    XtreamSection section_;
    // A reference, so the options must outlive the writer.
    const XtreamGenOptions& options_;
    Rng rng_;
    bool escapeUnicode_ = false;
    XtreamGenCounts counts_;
};

} // namespace

XtreamGenCounts writeXtreamStreams(const std::filesystem::path& file, XtreamSection section,
                                   const XtreamGenOptions& options) {
    Sink sink(file, false);
    XtreamGenCounts counts = XtreamWriter(sink, section, options).streams();
    sink.close();
    return counts;
}

// Uses only the categories and seed of the options; the number of streams has no effect.
XtreamGenCounts writeXtreamCategories(const std::filesystem::path& file, XtreamSection section,
                                      const XtreamGenOptions& options) {
    Sink sink(file, false);
    XtreamGenCounts counts = XtreamWriter(sink, section, options).categories();
    sink.close();
    return counts;
}

// The number of categories stays at its default and is not part of the name, so a matching
// category file must be asked for with that same number. 50,000 live streams with seed 1 give
// "xtream_live_50000_1_v1.json".
std::filesystem::path xtreamInput(XtreamSection section, size_t streams, uint64_t seed) {
    return cachedInput("xtream_" + std::string(sectionName(section)) + "_" + std::to_string(streams) + "_" +
                           std::to_string(seed) + "_v1.json",
                       [&](const std::filesystem::path& file) {
                           XtreamGenOptions options;
                           options.streams = streams;
                           options.seed = seed;
                           writeXtreamStreams(file, section, options);
                       });
}

// The word "categories" in the name keeps this file apart from a stream file of the same section,
// size and seed.
std::filesystem::path xtreamCategoriesInput(XtreamSection section, size_t categories, uint64_t seed) {
    return cachedInput("xtream_" + std::string(sectionName(section)) + "_categories_" +
                           std::to_string(categories) + "_" + std::to_string(seed) + "_v1.json",
                       [&](const std::filesystem::path& file) {
                           XtreamGenOptions options;
                           options.categories = categories;
                           options.seed = seed;
                           writeXtreamCategories(file, section, options);
                       });
}

} // namespace ondrel::bench
