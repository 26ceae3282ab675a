#pragma once

#include <cstdint>

namespace ondrel {

// The on-screen surfaces that keep a report box (or a card) away.
struct ReportBoxGuard {
    struct Surfaces {
        bool overlayOpen = false;
        bool welcome = false;
        bool dialog = false;
        bool sidePanel = false;
        bool recentPanel = false;
        bool epgInfo = false;
        bool komfortList = false;
        bool komfortHome = false;
        bool komfortSettings = false;
        bool komfortPick = false;
        bool komfortCatchup = false;
        bool komfortGate = false;
        bool osdBand = false;
        bool komfortBand = false;
        bool zapNav = false;

        bool anyOpen() const;
        // The bands and the zap navigation leave a card visible.
        bool coversCard() const;
        friend bool operator==(const Surfaces&, const Surfaces&) = default;
    };

    static bool mayShow(const Surfaces& s) { return !s.anyOpen(); }
    static bool mayShowCard(const Surfaces& s) { return !s.coversCard(); }
    static bool shouldClose(bool shown, const Surfaces& s, bool playing) {
        return shown && (s.anyOpen() || !playing);
    }
};

// The monotonic time of the last user input.
class InputClock {
public:
    explicit InputClock(int64_t last)
        : last_(last) {}
    void mark(int64_t now) { last_ = now; }
    int64_t sinceMs(int64_t now) const;

private:
    int64_t last_;
};

// Notices the moment a cover goes away.
class CoverEdge {
public:
    // True exactly when it was covered and is no longer.
    bool update(bool covered);

private:
    bool covered_ = false;
};

} // namespace ondrel
