#include "app/update/UpdateLaunch.h"

#include "UpdateTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "tools/update-standin/UpdateStandin.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program's updater over a run against the stand-in, in a program folder of the test.
struct LaunchRun {
    explicit LaunchRun(std::string key = "test-key") {
        fs::create_directories(programFolder);
        // The installed version code is 56, the same as in the build settings below, so an offer
        // of 56 is nothing new and 57 is an update.
        test::writeFile(programFolder / "ondrel-update.json",
                        R"({"id":"com.ondrel.player","versionCode":56})");
        test::writeFile(programFolder / "ondrel-player", "old program");
        fs::create_directory(tempRoot);
        setup.build = {standin.baseUrl(), std::move(key), standin.publicKeyHex(), "56"};
        setup.version = "2.0";
        setup.text = [](std::string_view text) { return "<" + std::string(text) + ">"; };
        setup.quit = [this] { ++quits; };
        setup.dialogs = &dialogs;
        setup.tempRoot = tempRoot;
        setup.runningProgram = programFolder / "ondrel-player";
    }
    // Built on first use with the setup as it then stands, so a test can still change the setup
    // before its first call.
    UpdateLaunch& launch() {
        if (!made) made = std::make_unique<UpdateLaunch>(setup);
        return *made;
    }
    // Counts requests that reached the server, which proves more than a trace line that one was
    // sent.
    size_t questions() { return standin.server().requestCount("/api/update/ondrel-player-linux"); }

    tools::UpdateStandin standin;
    test::TempDir temp;
    fs::path programFolder = temp / "apps" / "ondrel-player";
    fs::path tempRoot = temp / "private-tmp";
    test::TraceCapture trace;
    test::ManualTimerSource timers;
    test::ManualClock clock{1'767'225'600'000};
    test::FakeDialogs dialogs;
    int quits = 0;
    // Its initialiser names timers and clock, so it must be declared after them. The launch object
    // follows it and is destroyed first, while all that the setup refers to still exists.
    Updater::Setup setup{.timers = timers, .clock = clock};
    std::unique_ptr<UpdateLaunch> made;
};

TEST(UpdateLaunchTest, StartedOnceTheFirstQuestionComesThreeSecondsLater) {
    LaunchRun run;
    run.standin.offer(56, "2.0", "", std::nullopt);
    run.launch().started();
    run.launch().started();
    run.timers.advance(2999ms);
    EXPECT_EQ(run.questions(), 0u);
    run.timers.advance(1ms);
    // Moving the timers only sends the question; the reply needs real time, so the trace is
    // polled.
    ASSERT_TRUE(test::waitUntil([&] { return run.trace.countPrefix("GUNCELLEME sorgu") > 0; }));
    EXPECT_EQ(run.questions(), 1u) << "a second start schedules nothing more";
    EXPECT_EQ(run.launch().take(), std::nullopt) << "nothing was staged";
}

TEST(UpdateLaunchTest, WithoutAKeyNothingIsAsked) {
    LaunchRun run("");
    run.launch().started();
    // One second past the moment when the first question would have gone out.
    run.timers.advance(4s);
    EXPECT_FALSE(run.launch().updater().enabled());
    EXPECT_EQ(run.questions(), 0u);
}

TEST(UpdateLaunchTest, AStagedProgramStartsOnlyAfterTheLoopHasEnded) {
    LaunchRun run;
    run.dialogs.accept = true;
    const std::string package =
        tools::UpdateStandin::programPackage("com.ondrel.player", 57, "#!/bin/sh\necho new\n");
    run.standin.offer(57, "2.1", run.standin.addPackage("OndrelPlayer-57.tar.gz", package),
                      static_cast<int64_t>(package.size()));
    run.launch().started();
    run.timers.advance(3s);
    // A logged failure ends the wait as well, so a broken update fails at the next check at once
    // instead of running into the timeout.
    ASSERT_TRUE(
        test::waitUntil([&] { return run.quits > 0 || run.trace.countPrefix("GUNCELLEME hata=") > 0; }));
    ASSERT_EQ(run.quits, 1) << "the program is asked to end; nothing starts meanwhile";

    // Taking the plan also empties it, so that one staged update cannot be started twice.
    const std::optional<RelaunchPlan> plan = run.launch().take();
    ASSERT_TRUE(plan);
    EXPECT_EQ(run.launch().take(), std::nullopt) << "once";
    std::vector<RelaunchPlan> started;
    // Starts nothing and returns a reason, which carryOut treats as a failed start: it logs the
    // text after "hata=" and hands it back to the caller.
    const std::string reason = UpdateLaunch::carryOut(*plan, [&](const RelaunchPlan& staged) {
        started.push_back(staged);
        return std::string("stand-in");
    });
    ASSERT_EQ(started.size(), 1u);
    // The plan points to the path of the running program, so the new version is started from the
    // same place as the old.
    EXPECT_EQ(started[0].program, run.programFolder / "ondrel-player");
    EXPECT_EQ(reason, "stand-in");
    EXPECT_EQ(run.trace.count("GUNCELLEME yeniden hata=stand-in"), 1u);
}

} // namespace
} // namespace ondrel
