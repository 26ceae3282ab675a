#include "tests/core/model/ModelTestSupport.h"

namespace ondrel::test {
namespace {

// Leaving the live tab, with the sessions stood in for by recording hooks.
class LeaveLiveTest : public CoreTest {
protected:
    AppCore& make(bool filmPlays) {
        AppCore::Environment env = environment();
        env.hooks.vodActive = [filmPlays] { return filmPlays; };
        env.hooks.endLive = [this] { calls.push_back("endLive"); };
        env.hooks.stopPlayer = [this] { calls.push_back("stopPlayer"); };
        core = std::make_unique<AppCore>(env);
        core->start();
        EXPECT_TRUE(settle());
        return *core;
    }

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
