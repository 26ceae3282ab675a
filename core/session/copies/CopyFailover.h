#pragma once

#include "core/health/recovery/SuspectCopies.h"
#include "core/session/parts/LiveParts.h"
#include "core/session/copies/FailoverMemoryRule.h"
#include "core/session/copies/FailoverState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace ondrel {

class Clock;
class CopyFamilies;
class Preferences;

// The live session's silent switch between copies of the tuned channel, with the copies that
// refused remembered in the preferences for ten minutes and the copy that last played kept
// for the session. Main thread only.
class CopyFailover final : public LiveParts::Failover {
public:
    // The preferences and the families must outlive every call; the families learn from it
    // which addresses were tried.
    CopyFailover(Preferences& prefs, const Clock& clock, CopyFamilies& families);

    // What the rules read of the session: the tuned channel and the copy now playing. Until
    // both are given no copy is offered.
    void attach(std::function<Channel()> tuned, std::function<Channel()> playing) override;

    void newTune() override;
    void seed(const std::string& url) override;
    void progressed(int64_t nowMs) override;
    std::optional<std::string> memory(const std::string& channelId) override;
    void remember(const std::string& channelId, const std::string& url) override;
    void forget(const std::string& channelId) override;
    bool tried(const std::string& url) override;
    void resetMemoryRule() override;
    void firstFrameTimeout() override;
    bool memoryRuleTimedOut() override;
    // Off with the automatic-copy switch; a hard refusal marks the playing copy first. Asked
    // mid-stream it answers an error, so the connection it leaves is dead.
    std::optional<Channel> tryFailover(bool midStream, int64_t nowMs, std::optional<int> errorCode) override;
    std::optional<Channel> trySilentFailover(int64_t nowMs, bool connectionDead) override;
    int hops() override;
    bool chainMidStream() override;

    // The copy now playing is marked refused for the tuned channel; false before attach().
    bool playingRefused();
    // The same test, safe to keep beyond this object's life (it then answers false).
    std::function<bool()> playingRefusedTest() const;
    const FailoverState& state() const { return shared_->state; }

private:
    struct Shared {
        Shared(Preferences& prefs, const Clock& clock);
        FailoverState state;
        std::function<Channel()> tuned;
        std::function<Channel()> playing;
        SuspectCopies refused;
        bool playingRefused();
    };
    std::optional<Channel> move(bool midStream, int64_t nowMs, const Channel& tuned, const Channel& playing,
                                FailoverState::Leave leave);
    // The session writes the two times of the interface directly; the state keeps its own.
    void pull();
    void push();

    Preferences& prefs_;
    CopyFamilies& families_;
    std::shared_ptr<Shared> shared_;
    FailoverMemoryRule rule_;
    std::unordered_map<std::string, std::string> memory_;
};

} // namespace ondrel
