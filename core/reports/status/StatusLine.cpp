/*
 * Renders one status line in two forms: a compact text with signs, and a phrase for a screen
 * reader with the state words of the requested language. Both walk the segments in order and put
 * the tail last.
 */
#include "core/reports/status/StatusLine.h"

#include "core/reports/status/StatusLineTexts.h"
#include "core/text/Ascii.h"

namespace ondrel {

namespace {

constexpr std::string_view SEPARATOR = " · ";
constexpr std::string_view AVERAGE_SIGN = "Ø";

} // namespace

std::string_view name(StatusLine::Kind kind) {
    switch (kind) {
    case StatusLine::Kind::NET:
        return "NET";
    case StatusLine::Kind::REACH:
        return "REACH";
    case StatusLine::Kind::TEXT:
        return "TEXT";
    }
    return "TEXT";
}

// The sign depends on ok alone, so even a TEXT segment gets one: a failed "Internet too weak for
// this channel" starts with "-".
std::string StatusLine::plain() const {
    std::string text;
    for (const Seg& seg : segs) {
        if (!text.empty()) text += SEPARATOR;
        text += seg.ok ? '+' : '-';
        text += seg.label;
    }
    if (tail) {
        text += SEPARATOR;
        text += *tail;
    }
    return text;
}

std::string StatusLine::spoken(std::optional<std::string_view> lang) const {
    const StatusLineSpokenL& words = StatusLineSpoken::of(lang);
    std::vector<std::string> parts;
    for (const Seg& seg : segs) {
        switch (seg.kind) {
        case Kind::NET:
            parts.push_back(seg.label + " " + (seg.ok ? words.netOk : words.netBad));
            break;
        case Kind::REACH:
            parts.push_back(seg.label + " " + (seg.ok ? words.reachOk : words.reachBad));
            break;
        case Kind::TEXT:
            // A plain statement is spoken as it stands, and its ok flag is dropped.
            parts.push_back(seg.label);
            break;
        }
    }
    if (tail) {
        std::string_view rest = *tail;
        // The sign takes more than one byte in UTF-8, so its full size is removed. "Ø 4 Mbit/s"
        // becomes " 4 Mbit/s", and the trim takes the space.
        if (rest.starts_with(AVERAGE_SIGN)) rest.remove_prefix(AVERAGE_SIGN.size());
        parts.emplace_back(text::trimSpacesTabs(rest));
    }
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

} // namespace ondrel
