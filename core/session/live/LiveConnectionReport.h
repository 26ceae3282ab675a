#pragma once

#include "core/base/MainQueueLink.h"
#include "core/reports/report/LoadedLatencyProbe.h"
#include "core/reports/report/ReportBoxGuard.h"
#include "core/reports/report/ReportBoxModel.h"
#include "core/reports/report/ReportFlow.h"
#include "core/reports/report/ReportInput.h"
#include "core/session/player/Published.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace ondrel {

class Clock;
class Engine;
class LiveStallDiagnosis;
class Preferences;
class ReportHistoryStore;

// The live session's connection report: checked once after a stall ends, its box published for
// the status cards, its second test run on a worker. It reads the stall diagnosis through that
// one's interface. Main thread; owned by the session.
class LiveConnectionReport {
public:
    // What the report reads of the session when it checks.
    struct Facts {
        bool live = false; // a live channel plays, not a catch-up programme
        bool sidePanel = false;
        bool osdBand = false;
    };
    struct Services {
        Preferences& prefs;
        const Clock& clock;
        Engine& engine;
        LiveStallDiagnosis& stall;
        const std::function<void(std::function<void()>)>& spawn;
        std::shared_ptr<MainQueueLink> main;
        // The report's second test; none: over the speed-test host of the settings.
        const std::function<std::optional<LoadedLatencyProbe>()>& loadedLatency;
        Published<std::optional<ReportBoxModel::Box>>& box;
        std::function<Facts()> facts;
    };

    static constexpr int64_t kCheckDelayMs = 10'500;
    static constexpr int64_t kVerdictFreshMs = 1'800'000;
    static constexpr int64_t kWitnessRecentMs = 90'000;

    explicit LiveConnectionReport(Services services);
    ~LiveConnectionReport();

    // The stall step's news: the stream plays cleanly, was interrupted, resumed after a stall;
    // the tick's turn runs a check that is due; a new context forgets it all.
    void playing(int64_t nowMs);
    void interrupted() { playingSince_ = -1; }
    void schedule();
    void tick(int64_t nowMs);
    void contextEnded();
    void run();

    void more();
    void closed();

    const std::optional<ReportFlow::Outcome>& outcome() const { return outcome_; }
    ReportHistoryStore& store();
    // The store when it was made; none before.
    ReportHistoryStore* storeIfMade() const { return store_.get(); }
    bool secondTestRunning() const { return t2Running_; }
    int64_t playingSince() const { return playingSince_; }
    int64_t checkAt() const { return checkAt_; }
    int64_t episodeId() const { return episodeId_; }

private:
    bool secondTestAllowed() const;

    Services services_;
    // Dies with the report: the second test's answer checks it.
    const std::shared_ptr<char> alive_ = std::make_shared<char>();
    int64_t playingSince_ = -1;
    int64_t checkAt_ = 0;
    int64_t episodeId_ = 0;
    std::optional<ReportFlow::Outcome> outcome_;
    std::optional<ReportInput> inputNow_;
    bool t2Running_ = false;
    std::shared_ptr<std::atomic<bool>> t2Cancel_ = std::make_shared<std::atomic<bool>>(false);
    // The session never marks an input: the last one is always long ago.
    const InputClock inputClock_{std::numeric_limits<int64_t>::min() / 4};
    std::unique_ptr<ReportHistoryStore> store_;
};

} // namespace ondrel
