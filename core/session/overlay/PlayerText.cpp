/*
 * Composes the band texts from programme times, names and units. The caller supplies the clock
 * formatter, so the labels depend on no time zone here, and both labels take their length from
 * minutes.
 */
#include "core/session/overlay/PlayerText.h"

#include "core/lists/groups/ChannelNaming.h"

#include <cmath>
#include <cstdio>

namespace ondrel::PlayerText {

int64_t minutes(const EpgEvent& event) {
    // Integer division drops the seconds: 5430 s gives 90.
    return (event.endSec - event.startSec) / 60;
}

std::string nextLabel(const EpgEvent& event, const std::string& unitMin, const ClockTime& hm) {
    return hm(event.startSec) + " \u2013 " + hm(event.endSec) + " \u00B7 " + std::to_string(minutes(event)) +
           " " + unitMin + " \u00B7 " + event.title;
}

std::string liveLabel(int64_t num, const std::string& name, const std::optional<EpgEvent>& event,
                      const std::string& unitMin, const ClockTime& hm) {
    std::string text = std::to_string(num) + "  " + ChannelNaming::clean(name);
    if (event)
        text += "   " + hm(event->startSec) + " - " + hm(event->endSec) + "   " +
                std::to_string(minutes(*event)) + " " + unitMin;
    return text;
}

std::string clock(double seconds) {
    // Beyond a century of hours the text would mean nothing; NaN and negatives read as 0.
    constexpr double kMost = 100.0 * 365 * 24 * 3600;
    // Clamping before the floor keeps the value within int64_t for the cast. Infinity fails the
    // finite test and takes the cap, shown as 876000:00:00.
    const double whole =
        std::isfinite(seconds) ? std::floor(std::clamp(seconds, 0.0, kMost)) : (seconds > 0 ? kMost : 0);
    const auto s = static_cast<int64_t>(whole);
    char text[32];
    // For 3725.9 s the whole part 3725 gives 01:02:05; the capped value needs 12 characters, well
    // within the buffer.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>((s / 60) % 60), static_cast<long long>(s % 60));
    return text;
}

} // namespace ondrel::PlayerText
