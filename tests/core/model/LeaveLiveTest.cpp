/*
 * Checks what leaving the live tab does to the sessions: the fixture overrides the core's hooks so
 * that they write their names into one list, and a flag picks whether a film counts as playing.
 */
#include "tests/core/model/ModelTestSupport.h"

namespace ondrel::test {
namespace {

// Leaving the live tab, with the sessions stood in for by the recording test.
class LeaveLiveTest : public CoreTest {
protected:
    AppCore& make(bool filmPlays) {
        // Set before the core is built and started, so vodActive() gives the case's answer from
        // the first query on.
        filmPlays_ = filmPlays;
        core = std::make_unique<AppCore>(environment());
        core->start();
        EXPECT_TRUE(settle());
        return *core;
    }

    bool vodActive() const override { return filmPlays_; }
    void endLive() override { calls.push_back("endLive"); }
    void stopPlayer() override { calls.push_back("stopPlayer"); }

    bool filmPlays_ = false;
    std::vector<std::string> calls;
};

TEST_F(LeaveLiveTest, EndsTheLiveSessionAndStopsThePlayer) {
    AppCore& c = make(false);
    c.leaveLive();
    EXPECT_EQ(calls, (std::vector<std::string>{"endLive", "stopPlayer"}));
    EXPECT_FALSE(c.state().playing);
}

TEST_F(LeaveLiveTest, AFilmGoesOnPlaying) {
    AppCore& c = make(true);
    c.leaveLive();
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace ondrel::test
