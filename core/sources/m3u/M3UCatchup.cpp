/*
 * Reads a channel's catch-up attributes and builds the address that replays a past programme.
 * parse() reduces the attributes to a number of days and a source template; url() later fills that
 * template with the programme's times. parse() tries url() on a sample programme before it accepts
 * a template, so a change to the rules in url() also changes which channels get catch-up. Zero
 * days means switched off, while nullopt means no usable information.
 */
#include "core/sources/m3u/M3UCatchup.h"

#include "core/sources/m3u/M3UText.h"
#include "core/text/Ascii.h"
#include "core/text/Trim.h"

#include <cstdio>
#include <ctime>

namespace ondrel::M3UCatchup {

namespace {

// Put before a template by parse() and cut off by url(), so the append mode travels inside the
// source string.
constexpr std::string_view appendPrefix = "append:";

// Missing and blank values look the same to the caller, which lets a blank key fall through to the
// next one. The view points into the map's value.
std::optional<std::string_view> attribute(const std::string_view* value) {
    if (!value) return std::nullopt;
    std::string_view trimmed = text::trimWhitespace(*value);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of a leading "^[a-zA-Z][a-zA-Z0-9+.\-]*://", or 0.
size_t schemeLength(std::string_view text) {
    if (text.empty() || !isAsciiLetter(text[0])) return 0;
    size_t i = 1;
    while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i]) || text[i] == '+' ||
                               text[i] == '.' || text[i] == '-'))
        ++i;
    return text.substr(i, 3) == "://" ? i : 0;
}

bool isWebAddress(std::string_view text) {
    // Without a scheme the length is 0, and the empty scheme matches neither name.
    size_t length = schemeLength(text);
    std::string_view scheme = text.substr(0, length);
    return text::equalsIgnoringAsciiCase(scheme, "http") || text::equalsIgnoringAsciiCase(scheme, "https");
}

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The value of one placeholder name, or nullopt for a name the templates do not know.
std::optional<std::string> value(std::string_view name, int64_t startSec, int64_t endSec, int64_t nowSec,
                                 const std::tm& date) {
    // Names are case-sensitive: "m" is the month, "M" the minute.
    if (name == "start" || name == "utc") return std::to_string(startSec);
    if (name == "end" || name == "utcend") return std::to_string(endSec);
    if (name == "lutc" || name == "now" || name == "timestamp") return std::to_string(nowSec);
    if (name == "duration") return std::to_string(endSec - startSec);
    if (name == "offset") return std::to_string(nowSec - startSec);
    if (name.starts_with("offset:")) {
        // "offset:60" turns 7200 seconds into 120. Divisors below 1 are refused, which also rules
        // out division by zero.
        auto divisor = m3u::parseInteger(name.substr(7));
        if (!divisor || *divisor < 1) return std::nullopt;
        return std::to_string((nowSec - startSec) / *divisor);
    }
    if (name == "Y") return std::to_string(static_cast<int64_t>(date.tm_year) + 1900);
    if (name == "m") return twoDigits(date.tm_mon + 1);
    if (name == "d") return twoDigits(date.tm_mday);
    if (name == "H") return twoDigits(date.tm_hour);
    if (name == "M") return twoDigits(date.tm_min);
    if (name == "S") return twoDigits(date.tm_sec);
    return std::nullopt;
}

} // namespace

std::optional<Info> parse(const M3UAttrs& attrs) {
    // Most channels carry none of the catch-up keys: find all six in one pass over the map
    // (it holds each key once).
    const std::string_view *catchup = nullptr, *catchupType = nullptr, *catchupDays = nullptr,
                           *tvgRec = nullptr, *timeshift = nullptr, *catchupSource = nullptr;
    for (const auto& [key, value] : attrs) {
        std::string_view k = key;
        // The shortest keys, "catchup" and "tvg-rec", have 7 characters, and all six begin with c
        // or t.
        if (k.size() < 7 || (k[0] != 'c' && k[0] != 't')) continue;
        if (k == std::string_view("catchup")) {
            catchup = &value;
        } else if (k == std::string_view("catchup-type")) {
            catchupType = &value;
        } else if (k == std::string_view("catchup-days")) {
            catchupDays = &value;
        } else if (k == std::string_view("tvg-rec")) {
            tvgRec = &value;
        } else if (k == std::string_view("timeshift")) {
            timeshift = &value;
        } else if (k == std::string_view("catchup-source")) {
            catchupSource = &value;
        }
    }
    if (!catchup && !catchupType && !catchupDays && !tvgRec && !timeshift && !catchupSource)
        return std::nullopt;

    auto typeText = attribute(catchup);
    if (!typeText) typeText = attribute(catchupType);
    std::optional<std::string> type;
    if (typeText) type = m3u::lower(*typeText);

    auto daysText = attribute(catchupDays);
    if (!daysText) daysText = attribute(tvgRec);
    if (!daysText) daysText = attribute(timeshift);
    std::optional<int64_t> days;
    // Text that is no number leaves days unset; the remaining day keys are not tried, since the
    // choice was made on the text.
    if (daysText) days = m3u::parseInteger(*daysText);

    std::optional<std::string> source;
    if (auto text = attribute(catchupSource)) source = std::string(*text);

    // Tested before type and source, so zero days switch catch-up off even beside a valid
    // template.
    if (days && *days < 1) return Info{0, std::nullopt};
    if (type) {
        if (*type == "none" || *type == "0" || *type == "off") return Info{0, std::nullopt};
        if (!source) return std::nullopt;
        // Full addresses and those starting with ? or & need no mark: url() recognizes them by
        // themselves.
        if (*type == "append" && schemeLength(*source) == 0 && !source->starts_with('?') &&
            !source->starts_with('&'))
            source = std::string(appendPrefix) + *source;
    } else if (!source) {
        return std::nullopt;
    }
    // A template that cannot serve a sample programme would fail at play time.
    if (!url("http://localhost/live/1.ts", source, 1700000000, 1700001800, 1700100000)) return std::nullopt;
    // A span that is missing or above 366 becomes -1: catch-up exists, its length is unknown.
    return Info{days && *days >= 1 && *days <= 366 ? *days : -1, source};
}

std::optional<std::string> url(std::string_view streamUrl, const std::optional<std::string>& source,
                               int64_t startSec, int64_t endSec, int64_t nowSec) {
    if (!source) return std::nullopt;
    std::string_view pattern = *source;
    bool append = pattern.starts_with(appendPrefix);
    if (append) pattern.remove_prefix(appendPrefix.size());

    // The date placeholders all describe the programme's start, in UTC.
    std::time_t start = static_cast<std::time_t>(startSec);
    std::tm date{};
    if (!gmtime_r(&start, &date)) return std::nullopt;

    // Placeholders are "{name}" or "${name}" with a name free of braces.
    std::string expanded;
    size_t copied = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // For "${" the position i stays on the dollar sign, so it is replaced together with the
        // braces.
        size_t open = i;
        if (pattern[i] == '$' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            open = i + 1;
        } else if (pattern[i] != '{') {
            continue;
        }
        size_t close = pattern.find_first_of("{}", open + 1);
        if (close == std::string_view::npos || pattern[close] != '}' || close == open + 1) continue;
        auto replacement = value(pattern.substr(open + 1, close - open - 1), startSec, endSec, nowSec, date);
        // One unknown name rejects the whole template instead of leaving a hole in the address.
        if (!replacement) return std::nullopt;
        // In "?utc={start}&d=1" the brace is at 5 and its end at 11: "?utc=" is copied, the time
        // added, and copying resumes at 12.
        expanded.append(pattern.substr(copied, i - copied));
        expanded.append(*replacement);
        copied = close + 1;
        i = close;
    }
    expanded.append(pattern.substr(copied));
    // Braces the loop skipped, such as "{}" or an unclosed one, are still here and make the
    // template invalid.
    if (expanded.find_first_of("{}") != std::string::npos) return std::nullopt;

    std::string result;
    // A template with its own scheme replaces the stream address, even when marked for appending.
    if (schemeLength(expanded) > 0) {
        result = std::move(expanded);
    } else if (append || expanded.starts_with('?') || expanded.starts_with('&')) {
        result = std::string(streamUrl) + expanded;
    } else {
        return std::nullopt;
    }
    // Checked on the finished address, so appending to an rtsp stream fails here.
    if (!isWebAddress(result)) return std::nullopt;
    return result;
}

} // namespace ondrel::M3UCatchup
