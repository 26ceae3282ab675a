#pragma once

#include <cstdint>
#include <optional>

namespace ondrel {

// When the signal-bars pill shows over the picture: it stays after the on-screen display closes
// until at least MIN_VISIBLE_MS after the display was opened, right after a channel start until
// WARM_CAP_MS after the start or REAL_GRACE_MS after the first real level, whichever ends first,
// when that is later; then it fades out over FADE_MS. Times are wall-clock milliseconds.
class SignalBarsHold {
public:
    static constexpr int64_t MIN_VISIBLE_MS = 7000;
    static constexpr int64_t WARM_CAP_MS = 12000;
    static constexpr int64_t REAL_GRACE_MS = 2000;
    static constexpr int64_t FADE_MS = 300;

    void onChannelStart(int64_t nowMs);
    // The level shown as a number (0 neutral .. 4 excellent); none when no level is shown.
    void onLevel(std::optional<int> level, int64_t nowMs);
    // A display that stays open keeps its first opening time.
    void onOsdShown(int64_t nowMs);
    void onOsdHidden();
    void cancel();

    // The end of the full visibility; none before the display was first opened.
    std::optional<int64_t> deadline() const;
    // 1 while held, falling to 0 over the fade, 0 when the pill may not show.
    double pillAlpha(int64_t nowMs) const;
    // How long until the alpha changes next; none when it will not.
    std::optional<int64_t> nextChangeIn(int64_t nowMs) const;

    // A panel or the control lock hides the pill.
    bool suppressed = false;
    // The pill may show at all (live mode).
    bool enabled = true;
    // A level is being shown.
    bool hasBars = false;
    // The user's switch for the hold after the display.
    bool holdAfterOsd = true;

private:
    bool mayShow() const;

    bool osdOpen_ = false;
    int64_t openAt_ = -1;
    int64_t warmStart_ = -1;
    int64_t realAt_ = -1;
};

} // namespace ondrel
