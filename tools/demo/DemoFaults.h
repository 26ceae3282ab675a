#pragma once

#include "core/base/Clock.h"
#include "tests/support/HttpTestServer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel::demo {

// The demo's fault switch: from a chosen moment on, one stream fails the way providers' streams
// fail, on its running connections and on every later request, until the fault is cleared. It
// lets the player's silent switch to another copy of a channel be seen and tested.
class DemoFaults {
public:
    enum class Kind {
        none,      // clears the stream's fault
        close,     // the connection is closed
        forbidden, // 403
        tooMany,   // 429
        html,      // 200 with an HTML page instead of the stream
        hang,      // the connection stays open and no byte comes
        reset,     // the stream plays on, its time starting again at every pass of its loop
    };
    // "close", "403", "429", "html", "hang", "reset", "none"; none for other texts.
    static std::optional<Kind> kindOf(std::string_view text);
    static std::string nameOf(Kind kind);

    // Delays count on the clock's monotonic reading; the clock outlives the switch.
    explicit DemoFaults(const Clock& clock = Clock::system());
    DemoFaults(const DemoFaults&) = delete;
    DemoFaults& operator=(const DemoFaults&) = delete;

    // Told of every order in a line, e.g. "fault stream 1104 hang from 10 s on".
    void setReport(std::function<void(const std::string&)> report);
    // The stream fails so from `delayMs` on; Kind::none clears it at once.
    void set(int64_t streamId, Kind kind, int64_t delayMs = 0);
    // The fault in force for the stream now; Kind::none when there is none.
    Kind current(int64_t streamId) const;
    // Whether the stream's time starts again now (a "reset" in force).
    bool restarting(int64_t streamId) const { return current(streamId) == Kind::reset; }
    // Connections held by a "hang" fault right now.
    size_t holding() const;
    // Lets every held connection go, for good: the servers are stopping.
    void release();

    // The answer to a request for the stream: the fault's answer when one is in force (a "hang"
    // holds the request until it ends), else `response`, whose body then stops at the fault's
    // moment. A "reset" cuts nothing: the stream's media asks restarting() itself.
    test::TestResponse guard(int64_t streamId, test::TestResponse response);

private:
    struct Fault {
        Kind kind = Kind::none;
        int64_t fromMs = 0;
    };

    Kind currentLocked(int64_t streamId) const;
    // Holds the caller while the stream's fault is a "hang"; the fault in force afterwards.
    Kind waitOutHang(int64_t streamId);
    static test::TestResponse answer(Kind kind);
    test::TestResponse watched(int64_t streamId, test::TestResponse response);

    const Clock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int64_t, Fault> faults_;
    std::function<void(const std::string&)> report_;
    size_t holding_ = 0;
    bool released_ = false;
};

} // namespace ondrel::demo
