/*
 * Decides whether a finished verdict may appear as a box right now, and names the reason. The
 * tests run from the verdict itself, through the present moment (setting, playback, keys,
 * overlay), to the history of boxes already shown, and the first one that fails sets the reason.
 * Nothing is stored here, so a shown box only blocks later ones once the caller has added it to
 * the history.
 */
#include "core/reports/report/ReportBoxPolicy.h"

#include "core/base/Saturating.h"
#include "core/reports/report/ReportHistory.h"

#include <algorithm>
#include <array>

namespace ondrel {

std::string_view ReportBoxPolicy::name(Reason reason) {
    // Indexed by the enum value, so the order must match Reason exactly.
    static constexpr std::array<std::string_view, 9> names{
        "SHOW",         "NO_BOX_VERDICT", "A10_OFF",       "PLAYBACK_TOO_SHORT", "KEY_RECENT",
        "OVERLAY_OPEN", "NETWORK_TODAY",  "SAME_CAUSE_7D", "EPISODE_ALREADY"};
    return names[static_cast<size_t>(reason)];
}

ReportBoxPolicy::Decision ReportBoxPolicy::decide(const ReportVerdict& verdict, bool a10Enabled,
                                                  const std::string& networkKey, int64_t episodeId,
                                                  int64_t nowWallMs, int64_t zoneOffsetMs,
                                                  int64_t playbackUninterruptedMs, int64_t lastKeyAgoMs,
                                                  bool overlayOpen, std::span<const ReportBoxEntry> history) {
    const auto no = [](Reason reason) { return Decision{false, true, reason}; };
    if (!verdict.showsBox()) return {false, false, Reason::NO_BOX_VERDICT};
    if (!a10Enabled) return no(Reason::A10_OFF);
    // The limit itself passes: 9,999 ms of playback is refused, 10,000 ms is not.
    if (playbackUninterruptedMs < MIN_PLAYBACK_MS) return no(Reason::PLAYBACK_TOO_SHORT);
    if (lastKeyAgoMs < NO_KEY_MS) return no(Reason::KEY_RECENT);
    if (overlayOpen) return no(Reason::OVERLAY_OPEN);
    const auto any = [&](auto test) { return std::any_of(history.begin(), history.end(), test); };
    // Tested before the network's day, so a repeated episode is reported as EPISODE_ALREADY even
    // when both would match.
    if (any([&](const ReportBoxEntry& e) { return e.episodeId == episodeId; }))
        return no(Reason::EPISODE_ALREADY);
    const int64_t today = ReportHistory::dayOf(nowWallMs, zoneOffsetMs);
    if (any([&](const ReportBoxEntry& e) {
            return e.networkKey == networkKey && ReportHistory::dayOf(e.wallMs, zoneOffsetMs) == today;
        }))
        return no(Reason::NETWORK_TODAY);
    // An entry in the future (a wall clock set back) counts too.
    if (any([&](const ReportBoxEntry& e) {
            // The network plays no part here. An entry exactly 604,800,000 ms old no longer
            // blocks, while one a millisecond younger does.
            return e.who == verdict.who() && e.kind == verdict.kind &&
                   saturatingSub(nowWallMs, e.wallMs) < SAME_CAUSE_MS;
        }))
        return no(Reason::SAME_CAUSE_7D);
    return {true, true, Reason::SHOW};
}

} // namespace ondrel
