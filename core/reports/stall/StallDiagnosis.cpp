/*
 * Builds the one-line stall summary and converts transports and providers to and from their stored
 * forms. build() starts with a fixed tag and appends each part behind a separator, in an order
 * readers of the line depend on. Missing values get a placeholder instead of being dropped, so
 * positions stay fixed; only the mute mark at the end is optional.
 */
#include "core/reports/stall/StallDiagnosis.h"

#include "core/reports/text/ReportClockText.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ondrel {

namespace {

// The dot is spelled as its UTF-8 bytes, so the source encoding does not matter. The space after
// it also ends the hex escape.
constexpr std::string_view SEPARATOR = " \xC2\xB7 "; // " · "

std::string_view traceLetter(const std::optional<StallTrace>& trace) {
    if (!trace) return "-";
    switch (*trace) {
    case StallTrace::C:
        return "C";
    case StallTrace::B:
        return "B";
    case StallTrace::K_HARD:
        return "K";
    case StallTrace::A:
    case StallTrace::A_CUT:
        return "A";
    // The letters do not follow the case names: K_CLIFF prints "U", while U prints "-" like a
    // missing trace.
    case StallTrace::K_CLIFF:
        return "U";
    case StallTrace::U:
        return "-";
    }
    return "-";
}

// Half up; none for a value no integer stands for.
std::optional<int64_t> roundedHalfUp(double x) {
    const double r = std::floor(x + 0.5);
    // Casting NaN, infinity or a value outside int64_t is undefined, so these are refused first.
    // The bounds lie a little inside the type's range.
    if (!std::isfinite(r) || r < -9.0e18 || r > 9.0e18) return std::nullopt;
    return static_cast<int64_t>(r);
}

// A measured value wins over an estimate, and "H--" marks the latter: 23 gives "H23", an estimate
// of 23.5 gives "H--24". When the part is off, both are ignored.
std::string linePart(bool on, const std::optional<int>& value, const std::optional<double>& estimate) {
    if (!on) return "Hx";
    if (value) return std::string("H").append(std::to_string(*value));
    if (estimate)
        if (const std::optional<int64_t> rounded = roundedHalfUp(*estimate))
            return std::string("H--").append(std::to_string(*rounded));
    return "Hx";
}

} // namespace

std::string_view StallDiagnosis::name(Transport transport) {
    switch (transport) {
    case Transport::WIFI:
        return "WIFI";
    case Transport::ETHERNET:
        return "ETHERNET";
    case Transport::MOBILE:
        return "MOBILE";
    }
    return "WIFI";
}

// Compares against name(), so the two cannot drift apart. The match is exact: "wifi" gives none.
std::optional<StallDiagnosis::Transport> StallDiagnosis::transportFromName(std::string_view text) {
    for (const Transport t : {Transport::WIFI, Transport::ETHERNET, Transport::MOBILE})
        if (name(t) == text) return t;
    return std::nullopt;
}

std::string_view StallDiagnosis::letter(Transport transport) {
    switch (transport) {
    case Transport::WIFI:
        return "W";
    case Transport::ETHERNET:
        return "E";
    case Transport::MOBILE:
        return "M";
    }
    return "W";
}

int StallDiagnosis::number(Provider provider) {
    return static_cast<int>(provider);
}

std::optional<StallDiagnosis::Provider> StallDiagnosis::providerFromNumber(int n) {
    // The cast would accept any int and yield a provider without a named case. The upper bound
    // must grow with the enum.
    if (n < 0 || n > 2) return std::nullopt;
    return static_cast<Provider>(n);
}

std::string StallDiagnosis::build(int64_t wallMs, Transport transport, bool metered, bool linePartOn,
                                  std::optional<int> lineValue, std::optional<double> lineEstimate,
                                  bool dMark, std::optional<StallTrace> trace, int kCount, Provider provider,
                                  bool gMark, std::string_view version, bool anyMuted, int64_t zoneOffsetMs) {
    std::string out = "SP3";
    // Appended piece by piece: "literal" + std::string makes GCC 12 warn of an overlapping copy.
    const auto add = [&out](std::string_view prefix, std::string_view value = {}) {
        out.append(SEPARATOR).append(prefix).append(value);
    };
    add(formatLocalTime("dd.MM. HH:mm", wallMs, zoneOffsetMs));
    add(letter(transport), metered ? "m" : "");
    add(linePart(linePartOn, lineValue, lineEstimate));
    add(dMark ? "D1" : "D0");
    add(traceLetter(trace));
    add("K", std::to_string(kCount));
    add("S", std::to_string(number(provider)));
    // Trace C sets the mark by itself, whatever gMark says; a missing trace compares unequal to C.
    add(trace == StallTrace::C || gMark ? "G1" : "G0");
    add("v", version);
    if (anyMuted) add("Y1");
    return out;
}

} // namespace ondrel
