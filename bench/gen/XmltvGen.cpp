/*
 * Writes a synthetic XMLTV guide, drawing titles, lengths and optional elements from one Rng
 * seeded by the options. xmltvInput hands cachedInput a file name and a callback, the callback
 * fills in the options and calls writeXmltv, and that runs one XmltvWriter over a Sink and closes
 * it. The writer puts out the channels first and the programmes second, and both passes derive a
 * channel's language and id from its index k, which keeps them in agreement. Adding, removing or
 * moving a draw shifts the values drawn after it.
 */
#include "bench/gen/XmltvGen.h"

#include "bench/gen/Cached.h"
#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"
#include "bench/gen/Sink.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace ondrel::bench {

namespace {

// Channel k takes entry k % 8, so channels 0, 6 and 7 are at +0100, while 4 covers a negative
// offset and 5 one that is not a whole hour.
constexpr int offsetsMinutes[] = {60, 0, 180, 120, -300, 210, 60, 60};

// Shifts the instant by the offset and then splits it as if it were UTC, so the fields show local
// wall time whatever the time zone of the process. With -300 minutes, 05:00 UTC on 2026-12-19
// becomes "20261219000000 -0500".
std::string xmltvTime(int64_t utcSec, int offsetMinutes) {
    std::time_t local = static_cast<std::time_t>(utcSec + offsetMinutes * 60);
    std::tm parts{};
    gmtime_r(&local, &parts);
    // The sign is printed apart from the digits; formatting -300 / 60 directly would give "-5"
    // instead of "-05".
    int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d %c%02d%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

// Works character by character, so the ampersand of an entity just added is not escaped again. An
// apostrophe passes unchanged, which is valid in element text.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Titles with the characters that escaped() replaces, and one with an apostrophe, which it leaves
// alone.
constexpr std::string_view extraTitles[] = {"Tom & Jerry", "News <Live>", "\"Late\" Show", "Q&A",
                                            "Kids' Time"};

class XmltvWriter {
public:
    // Keeps references to the sink and the options, so both must outlive the writer.
    XmltvWriter(Sink& sink, const XmltvGenOptions& options)
        : sink_(sink)
        , options_(options)
        , rng_(options.seed * 104729 + 3) {}

    // Meant for one call per writer: a second would append another document to the sink and add to
    // the same counts.
    XmltvGenCounts run() {
        sink_
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
               "<tv generator-info-name=\"bench-gen\" generator-info-url=\"http://epg.example-iptv.net/\">\n";
        auto langs = languages();
        for (size_t k = 0; k < options_.channels; ++k) {
            // Languages take turns, and the name moves on once per full turn: with 4 languages,
            // channel 9 gets language 1 and its name number 2. Names repeat when the pool is used
            // up, ids do not. An empty language list or name pool would divide by zero.
            const Language& lang = langs[k % langs.size()];
            sink_ << "  <channel id=\"" << channelId(k) << "\">\n    <display-name lang=\"" << lang.logoTag
                  << "\">" << escaped(std::string(lang.channels[(k / langs.size()) % lang.channels.size()]))
                  << "</display-name>\n";
            if (rng_.percent(30)) sink_ << "    <display-name>" << channelId(k) << "</display-name>\n";
            if (rng_.percent(90))
                sink_ << "    <icon src=\"http://logos.example-cdn.net/" << lang.logoTag << "/"
                      << static_cast<int64_t>(k) << ".png\" />\n";
            sink_ << "  </channel>\n";
            ++counts_.channels;
        }
        for (size_t k = 0; k < options_.channels; ++k)
            programmes(k, langs[k % langs.size()]);
        sink_ << "</tv>\n";
        // Read after the closing tag, so the count covers the whole document.
        counts_.bytes = sink_.written();
        return counts_;
    }

private:
    // The index makes the id unique. It goes into attributes without escaping, so logoTag must
    // hold no XML special characters.
    std::string channelId(size_t k) const {
        auto langs = languages();
        return "ch" + std::to_string(k) + "." + std::string(langs[k % langs.size()].logoTag);
    }

    void programmes(size_t k, const Language& lang) {
        // The offset changes only how times are written; every channel begins at the same instant,
        // startSec.
        int offset = offsetsMinutes[k % std::size(offsetsMinutes)];
        int64_t start = options_.startSec;
        std::string id = channelId(k);
        for (size_t p = 0; p < options_.programmesPerChannel; ++p) {
            // Lengths are multiples of five minutes: a draw of 3 gives 900 seconds.
            int64_t stop = start + 60 * 5 * rng_.range(3, 24);
            std::string title = rng_.percent(5)
                                    ? std::string(rng_.pick(std::span<const std::string_view>(extraTitles)))
                                    : words(lang, rng_.range(1, 4));
            sink_ << "  <programme start=\"" << xmltvTime(start, offset) << "\" stop=\""
                  << xmltvTime(stop, offset) << "\" channel=\"" << id << "\">\n    <title lang=\""
                  << lang.logoTag << "\">" << escaped(title) << "</title>\n";
            if (rng_.percent(20)) sink_ << "    <sub-title>" << escaped(words(lang, 3)) << "</sub-title>\n";
            // Values 0 to 5 write an escaped description, 6 and 7 a CDATA one, and the rest leave
            // the element out.
            auto form = rng_.below(10);
            if (form < 6) {
                sink_ << "    <desc lang=\"" << lang.logoTag << "\">"
                      << escaped(words(lang, rng_.range(8, 40))) << "</desc>\n";
            } else if (form < 8) {
                // Inside CDATA the markup and the bare ampersand are plain text, so nothing is
                // escaped here; the words must not contain "]]>".
                sink_ << "    <desc><![CDATA[" << words(lang, rng_.range(8, 30)) << " <b>&</b>]]></desc>\n";
            }
            if (rng_.percent(40))
                sink_ << "    <category lang=\"en\">" << (rng_.percent(50) ? "News" : "Movie")
                      << "</category>\n";
            // The xmltv_ns system counts from zero, so "2.5." means season 3, episode 6.
            if (rng_.percent(15))
                sink_ << "    <episode-num system=\"xmltv_ns\">" << rng_.range(0, 5) << "."
                      << rng_.range(0, 20) << ".</episode-num>\n";
            sink_ << "  </programme>\n";
            ++counts_.programmes;
            // The next programme starts where this one stops, which leaves neither gaps nor
            // overlaps.
            start = stop;
        }
    }

    std::string words(const Language& lang, int count) {
        std::string text;
        for (int w = 0; w < count; ++w) {
            if (w) text += ' ';
            text += rng_.pick(lang.words);
        }
        return text;
    }

    Sink& sink_;
    const XmltvGenOptions& options_;
    Rng rng_;
    XmltvGenCounts counts_;
};

} // namespace

XmltvGenCounts writeXmltv(const std::filesystem::path& file, const XmltvGenOptions& options) {
    Sink sink(file, options.gzip);
    // The writer is a temporary, gone before the sink it refers to is closed.
    XmltvGenCounts counts = XmltvWriter(sink, options).run();
    sink.close();
    return counts;
}

std::filesystem::path xmltvInput(size_t channels, size_t programmesPerChannel, bool gzip, uint64_t seed) {
    // The name carries each option set below, so different guides do not share a file; 500
    // channels of 48 programmes with seed 1 give "guide_500x48_1_v1.xml". An option added to the
    // callback belongs in the name too.
    return cachedInput("guide_" + std::to_string(channels) + "x" + std::to_string(programmesPerChannel) +
                           "_" + std::to_string(seed) + (gzip ? "_v1.xml.gz" : "_v1.xml"),
                       [&](const std::filesystem::path& file) {
                           XmltvGenOptions options;
                           options.channels = channels;
                           options.programmesPerChannel = programmesPerChannel;
                           options.seed = seed;
                           options.gzip = gzip;
                           writeXmltv(file, options);
                       });
}

} // namespace ondrel::bench
