/*
 * Decides from a channel's archive fields, its id and an event's times whether catch-up can be
 * offered. The time rules share one window, which starts a number of whole days before now; a
 * depth below 1 sets no limit. The last rules judge whether a channel is known to have no archive
 * at all.
 */
#include "core/sources/catchup/ArchiveRule.h"

#include <cstdint>

namespace ondrel::ArchiveRule {

namespace {

constexpr int64_t daySec = 86400;

// now minus that many days, saturated: stored depths are small, but the rules take any number.
int64_t daysBefore(int64_t nowSec, int64_t archiveDays) {
    // The product can pass 64 bits, hence the wider type. Callers come here only with a depth of
    // at least 1, so the result lies below now and only the lower bound needs a check. With now
    // 1000000 and 2 days the start is 827200.
    __int128 start = static_cast<__int128>(nowSec) - static_cast<__int128>(archiveDays) * daySec;
    if (start < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(start);
}

} // namespace

bool hasArchive(const Channel* channel) {
    return channel && channel->archiveSid.has_value();
}

bool playable(bool archivable, int64_t eventId, int64_t endSec, int64_t startSec, int64_t nowSec,
              int64_t archiveDays) {
    if (!archivable || eventId < 0 || nowSec < endSec) return false;
    return archiveDays < 1 || startSec >= daysBefore(nowSec, archiveDays);
}

bool inWindow(int64_t archiveDays, int64_t startSec, int64_t nowSec) {
    return archiveDays < 1 || startSec >= daysBefore(nowSec, archiveDays);
}

bool playable(const Channel* channel, const EpgEvent& event, int64_t now) {
    if (!hasArchive(channel) || now < event.endSec) return false;
    return inWindow(channel->archiveDays, event.startSec, now);
}

std::optional<int64_t> windowStartSec(int64_t archiveDays, int64_t nowSec) {
    if (archiveDays < 1) return std::nullopt;
    return daysBefore(nowSec, archiveDays);
}

bool isXtreamEntry(std::string_view id) {
    // At most three parts: everything after the second ":" is the third part.
    size_t first = id.find(':');
    if (first == std::string_view::npos) return false;
    // In "7:live:a:b" the stream part is "a:b", since no later colon is looked for.
    size_t second = id.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    std::string_view playlist = id.substr(0, first);
    std::string_view kind = id.substr(first + 1, second - first - 1);
    std::string_view stream = id.substr(second + 1);
    if (playlist.empty() || stream.empty() || kind != "live") return false;
    for (char c : playlist)
        if (c < '0' || c > '9') return false;
    return true;
}

bool archiveKnownNone(const Channel* channel) {
    return channel && !channel->archiveSid && (isXtreamEntry(channel->id) || channel->archiveDays == 0);
}

bool rightFromChannelEntersGuide(const Channel* channel) {
    if (!channel || channel->archiveSid) return true;
    // The exact opposite of archiveKnownNone, also for a null channel, so the two must change
    // together.
    return !isXtreamEntry(channel->id) && channel->archiveDays != 0;
}

bool rightFromGuideEntersDays(bool guideNoArchive, const Channel* channel) {
    return !guideNoArchive && rightFromChannelEntersGuide(channel);
}

} // namespace ondrel::ArchiveRule
