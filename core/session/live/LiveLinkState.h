#pragma once

#include "core/base/TimerSource.h"
#include "core/engine/BarTracker.h"
#include "core/engine/StreamInfo.h"
#include "core/health/link/LinkHealth.h"
#include "core/health/link/LinkRate.h"
#include "core/health/link/LinkRateText.h"
#include "core/reports/quality/QualityResult.h"
#include "core/reports/quality/StreamQuality.h"
#include "core/session/live/SignalBarsHold.h"
#include "core/session/player/Published.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel {

class Clock;
class Engine;
class Preferences;

// Link rate, quality and bars: the tick's engine snapshot gives the link rate, the quality
// level and whether the signal-bars pill shows; a new picture size starts the black-bar
// tracking again. Owned by the live session, main thread only.
class LiveLinkState {
public:
    // What the link reads of the session and where it publishes.
    struct Session {
        const Clock& clock;
        Preferences& prefs;
        TimerSource& timers;
        Engine& engine;
        // A live channel plays, not a catch-up programme.
        std::function<bool()> live;
        Published<std::optional<std::string>>& linkText;
        Published<int>& linkStalls;
        Published<QualityResult>& quality;
        Published<bool>& barsPill;
        // The lock and the panels that hide the pill; every write recomputes it.
        Published<bool>& locked;
        Published<bool>& archivePanel;
        Published<bool>& recentPanel;
        Published<bool>& subsPanel;
    };

    explicit LiveLinkState(Session session);

    // The link rate of the engine's snapshot, which it returns for the tick's other steps.
    StreamInfo sampleRate();
    // At most once a second: the quality level and the pill's hold.
    void sampleQuality(const StreamInfo& info);
    void fitTick(const StreamInfo& info);
    void refreshBarsPill();
    // A source opens: the bars are tracked again.
    void onOpen(int64_t nowMs);
    void onOsdShown(int64_t nowMs);
    void onOsdHidden();
    // Makes the rate text's formatter, which costs a millisecond, outside any tick.
    void warmText(const std::string& language);
    const LinkHealth& health() const { return linkHealth_; }

private:
    std::vector<Published<bool>::Subscription> watchPillInputs();

    Session session_;
    LinkRate linkRate_;
    LinkRateText linkRateText_;
    StreamQuality streamQuality_;
    LinkHealth linkHealth_;
    int64_t qualityAt_ = 0;
    bool qualityWasPlaying_ = false;
    int64_t qualityPics_ = -1;
    int64_t qualityAudio_ = -1;
    SignalBarsHold barsHold_;
    bool barsWarmArmed_ = false;
    std::unique_ptr<TimerSource::Handle> barsPillTask_;
    BarTracker barTracker_;
    int64_t barsAt_ = 0;
    std::pair<double, double> fitVideo_{0, 0};
    int barBlack_ = 0;
    std::vector<Published<bool>::Subscription> pillInputs_ = watchPillInputs();
};

} // namespace ondrel
