/*
 * Builds the status line that belongs to a sentence, from the localised labels and the state
 * passed in. forSentence is the entry point: it chooses the builder, supplies the store wording
 * and the number format, and gives no line for other sentences.
 */
#include "core/reports/status/StatusLines.h"

#include "core/health/speed/SpeedNumber.h"
#include "core/reports/text/ReportTexts.h"
#include "core/reports/status/StatusLineTexts.h"

#include <cmath>

namespace ondrel::StatusLines {

using Kind = StatusLine::Kind;

// With the network down the line stops at that segment. With it up, the fault moves one link on
// and Internet is the failed one.
StatusLine c1(bool networkUp, std::optional<std::string_view> lang) {
    const StatusLineL& labels = StatusLineTexts::of(lang);
    if (!networkUp) return {{{labels.network, false, Kind::NET}}, std::nullopt};
    return {{{labels.network, true, Kind::NET}, {labels.internet, false, Kind::REACH}}, std::nullopt};
}

std::string thirdLabel(std::optional<std::string_view> lang, bool resellerLinks) {
    return resellerLinks ? StatusLineTexts::of(lang).provider : ReportTexts::of(lang).list;
}

StatusLine c4(std::optional<std::string_view> lang, bool resellerLinks) {
    return {{{StatusLineTexts::of(lang).internet, true, Kind::REACH},
             {thirdLabel(lang, resellerLinks), false, Kind::REACH}},
            std::nullopt};
}

StatusLine c6(std::optional<double> avgMbps, bool komfort, std::optional<std::string_view> lang,
              const std::function<std::string(double)>& fmt) {
    StatusLine line{{{StatusLineTexts::of(lang).weak, false, Kind::TEXT}}, std::nullopt};
    // Zero, negative, infinite and NaN rates are kept from the formatter, and the line then has no
    // tail.
    if (avgMbps && !komfort && std::isfinite(*avgMbps) && *avgMbps > 0)
        line.tail = "Ø " + fmt(*avgMbps) + " Mbit/s";
    return line;
}

std::optional<StatusLine> forSentence(Sentence s, bool networkUp, std::optional<double> avgMbps, bool komfort,
                                      std::optional<std::string_view> lang) {
    switch (s) {
    case Sentence::C1:
        return c1(networkUp, lang);
    case Sentence::C4:
        return c4(lang, resellerLinks);
    case Sentence::C6: {
        // The separator is looked up once and captured by value, so the formatter doesn't depend
        // on lang.
        const char sep = SpeedNumber::sep(lang);
        return c6(avgMbps, komfort, lang, [sep](double mbps) { return SpeedNumber::format(mbps, sep); });
    }
    default:
        return std::nullopt;
    }
}

// These must stay the sentences that forSentence has a case for. An empty optional equals none of
// them and gives false.
bool komfortShown(std::optional<Sentence> s) {
    return s == Sentence::C1 || s == Sentence::C4 || s == Sentence::C6;
}

// UNVERIFIED counts as up, so c1 then blames the internet and not the local network.
bool networkUp(RefusalNetEvidence::Net net) {
    return net != RefusalNetEvidence::Net::OFFLINE;
}

} // namespace ondrel::StatusLines
