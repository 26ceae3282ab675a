#pragma once

#include "app/update/UpdateDialogs.h"
#include "core/base/Delays.h"
#include "tests/support/TraceCapture.h"

#include <QImage>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ondrel::test {

// Runs the Qt event loop until the condition holds or the time is up; answers the condition.
// Only real servers and the real player are waited for this way; timed rules use ManualDelays.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

// Saves a picture as build/screens/<suite>_<test>.png.
std::filesystem::path saveScreen(const QImage& image);

// Scheduled work that runs only when the test moves time on.
class ManualDelays final : public Delays {
public:
    std::unique_ptr<Handle> after(std::chrono::milliseconds delay, std::function<void()> work) override;
    std::unique_ptr<Handle> every(std::chrono::milliseconds interval, std::function<void()> work) override;

    // Runs everything that falls due up to now + by, in time order, with the clock at each
    // one's time; work scheduled meanwhile runs too when it falls due in the span.
    void advance(std::chrono::milliseconds by);
    size_t pending() const;
    int64_t nowMs() const { return state_->now; }

private:
    struct Timer {
        int64_t due = 0;
        int64_t interval = 0; // 0: once
        std::function<void()> work;
    };
    struct State {
        int64_t now = 0;
        uint64_t next = 0;
        std::map<uint64_t, Timer> timers; // by creation order, which breaks ties
    };
    class ManualHandle;

    std::unique_ptr<Handle> add(int64_t delay, int64_t interval, std::function<void()> work);

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Answers the offers at once, as told, and records what was shown.
class FakeDialogs final : public UpdateDialogs {
public:
    struct Offer {
        std::string message;
        std::string informative;
        std::string accept;
        std::string decline;
    };

    void offer(const std::string& message, const std::string& informative, const std::string& accept,
               const std::string& decline, std::function<void(bool accepted)> answered) override;
    void warn(const std::string& message, const std::string& button) override;

    bool accept = false;
    // Runs while the offer is open, before its answer, as the event loop runs timers meanwhile.
    std::function<void()> whileOpen;
    std::vector<Offer> offers;
    std::vector<std::string> warnings;
};

} // namespace ondrel::test
