/*
 * Runs the speed test against a scripted service and checks what the pane's model and its window
 * show in each state. A SpeedTestRun asks the service for a fresh setup at each start, connects,
 * and then downloads away from the test's thread, while SpeedPaneModel only reflects the run it is
 * given. A test changes the script between runs, starts one and waits with settle() before reading
 * the result. hold() and release() keep a download open where a test has to look at the running
 * state.
 */
#include "PageWindow.h"
#include "app/settings/SpeedPaneModel.h"
#include "app/settings/SpeedTestRun.h"
#include "core/program/L10n.h"
#include "core/reports/speed/SpeedTexts.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QTest>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace ondrel::test {
namespace {

// A speed-test service in a script: the connect times, then a download that may be held until
// the test lets it go (or the handle is cancelled).
class ScriptedService {
public:
    // One entry answers one connect, in order; an empty optional is a connect that got no reply.
    // Change the script only while no run is going, as it is read without a lock.
    std::vector<std::optional<int64_t>> connects{20, 22, 25, 30, 90};
    ManualSpeedTest::Outcome outcome{.blocked = std::nullopt, .measured = true, .mbps = 48.2f};
    std::string host = "speed.example";
    // Atomic because the download writes it while the test polls it.
    std::atomic<int> downloads = 0;
    std::atomic<bool> cancelledSeen = false;

    // Takes effect for downloads that reach their wait afterwards, so it is called before start().
    void hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        // Notified after the lock is given up, so the woken download does not run straight into a
        // mutex still held.
        wake_.notify_all();
    }

    // The returned function captures this, so the service must outlive the run. As a fixture
    // member it is destroyed after the runs local to a test.
    SpeedTestRun::SetupFn setup() {
        return [this] {
            return SpeedTest::Setup{
                .endpoint = {"https", host, std::nullopt},
                .network = {
                    [](const std::string&, int64_t) { return std::optional<std::string>("192.0.2.7"); },
                    [this, call = std::make_shared<size_t>(0)](const std::string&, int, int32_t) {
                        // The counter is made anew with each setup, so each run reads the script
                        // from its first entry. It sits behind a shared pointer so that copies of
                        // the function go on counting together.
                        const size_t n = (*call)++;
                        // Connects beyond the script's end fail: with {20, 140} a third one gets
                        // no reply.
                        return n < connects.size() ? connects[n] : std::nullopt;
                    }},
                .rttStore = nullptr,
                .netKey = std::nullopt,
                .download =
                    [this](SpeedProbe::Handle& handle) {
                        // Counted before the wait, so a test can tell that a held download has
                        // begun.
                        ++downloads;
                        // Cancelling has to open the hold, or the wait below would never end. It
                        // is attached before the lock is taken because release() locks the same
                        // mutex, which may not be locked twice by one thread.
                        handle.attach([this] { release(); });
                        std::unique_lock lock(mutex_);
                        wake_.wait(lock, [this] { return !held_; });
                        // A release and a cancel both end the wait in the same way, so only the
                        // handle tells which it was.
                        if (handle.cancelled()) {
                            cancelledSeen = true;
                            return ManualSpeedTest::Outcome{};
                        }
                        return outcome;
                    },
                .languageCode = L10n::code(),
            };
        };
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool held_ = false;
};

// Keeps the event loop turning while it waits, which lets the run's signals arrive. Returns false
// if the run is still going at the timeout.
bool settle(const SpeedTestRun& run) {
    return QTest::qWaitFor([&] { return !run.running(); });
}

QString t(const char* key) {
    return QString::fromStdString(L10n::t(key));
}

class SpeedPaneTest : public ::testing::Test {
protected:
    void SetUp() override { offscreenApp(); }
    ScriptedService service;
};

TEST_F(SpeedPaneTest, TheStatesInTheirOrderAndTheButtonLabel) {
    SpeedTestRun run(service.setup());
    SpeedPaneModel page;
    page.setRun(&run);
    EXPECT_EQ(page.state(), "idle");
    EXPECT_EQ(page.statusText(), t("I18n.speedHint"));
    EXPECT_EQ(page.buttonLabel(), t("SettingsGroup.speedStart"));

    // The run was built before this change, yet sees it, because the connect function reads the
    // script at the time of the call.
    service.connects = {};
    page.start();
    EXPECT_EQ(page.state(), "running");
    EXPECT_TRUE(page.running());
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(page.state(), "failed");
    EXPECT_EQ(page.statusText(), t("I18n.speedNoNet"));
    EXPECT_EQ(page.buttonLabel(), t("I18n.speedRetry"));
    EXPECT_EQ(service.downloads, 0) << "no reply, no download";

    service.connects = {20, 22, 25, 30, 90};
    page.start();
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(page.state(), "result");
    EXPECT_EQ(page.rateText(), QString::fromStdString(SpeedTest::rateText({.mbit = 48.2f}, L10n::code())));
    EXPECT_EQ(page.verdictText(), t("I18n.speedV4k"));
    EXPECT_EQ(page.verdictColor(), QColor(56, 211, 159));
    // The five times sum to 187, a mean of 37.4, shown as 37. The jitter is the spread from
    // smallest to largest, 90 - 20 = 70.
    EXPECT_EQ(page.pingText(), "37 ms");
    EXPECT_EQ(page.jitterText(), "70 ms");
    EXPECT_EQ(page.jitterWarning(), "");
    EXPECT_EQ(page.buttonLabel(), t("I18n.speedRetry"));

    // The jitter warning starts above 120 ms.
    service.connects = {20, 140};
    page.start();
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(page.jitterText(), "120 ms");
    EXPECT_EQ(page.jitterWarning(), "");
    // 141 - 20 = 121 is the first whole value that warns; the 120 above is still silent.
    service.connects = {20, 141};
    page.start();
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(page.jitterWarning(), t("I18n.warnJitter").replace("%d", "121"));

    service.outcome = {.blocked = ManualGate::Block::BUDGET};
    page.start();
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(page.state(), "blocked");
    EXPECT_EQ(page.statusText(),
              QString::fromStdString(SpeedBlockedTexts::of(ManualGate::Block::BUDGET, L10n::code())));

    // The script still holds the block from the step before, so this also shows that notConfigured
    // comes ahead of blocked.
    service.host = "";
    page.start();
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(page.state(), "notConfigured");
    EXPECT_EQ(page.statusText(), t("I18n.speedNotConfigured"));
}

TEST_F(SpeedPaneTest, ADoublePressStartsOneTest) {
    SpeedTestRun run(service.setup());
    SpeedPaneModel page;
    page.setRun(&run);
    // The hold keeps the first test open across the second press; otherwise it might be over by
    // then and a second start would be legitimate.
    service.hold();
    page.start();
    page.start();
    service.release();
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(service.downloads, 1);
}

TEST_F(SpeedPaneTest, APageLeftAndOpenedAgainShowsTheRunningTestAndCannotStartASecond) {
    SpeedTestRun run(service.setup());
    service.hold();
    {
        SpeedPaneModel first;
        first.setRun(&run);
        first.start();
        // The first page is destroyed only once the download has begun, so the run is certainly
        // under way without any page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.downloads == 1; }));
    }
    SpeedPaneModel again;
    again.setRun(&run);
    EXPECT_EQ(again.state(), "running");
    EXPECT_EQ(again.statusText(), t("I18n.speedRunning"));
    again.start();
    service.release();
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(service.downloads, 1);
    EXPECT_EQ(again.state(), "result");
}

TEST_F(SpeedPaneTest, QuittingCancelsTheRunningTestThroughItsHandle) {
    auto run = std::make_unique<SpeedTestRun>(service.setup());
    service.hold();
    run->start();
    // Waits until the download has begun, since a run cancelled earlier might never reach the code
    // that sets cancelledSeen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.downloads == 1; }));
    run.reset(); // cancels and waits
    EXPECT_TRUE(service.cancelledSeen);
}

TEST_F(SpeedPaneTest, ThePagesShowTheProcessRunByDefault) {
    SpeedTestRun run(service.setup());
    SpeedTestRun::setProcess(&run);
    SpeedPaneModel page;
    EXPECT_EQ(page.run(), &run);
    // The process pointer does not own the run, so it is cleared before the local run is
    // destroyed.
    SpeedTestRun::setProcess(nullptr);
}

class SpeedPaneWindowTest : public SpeedPaneTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SpeedPaneWindowTest, EachStateFitsTheSmallestWindow) {
    const std::string lang = GetParam();
    SpeedTestRun run(service.setup());
    // The run reaches the pane by the name testRun, so the test can alter the script and start
    // runs beside the button.
    PageWindow window(lang, "SpeedPane { objectName: \"page\"; width: parent.width; run: testRun }",
                      {{"testRun", QVariant::fromValue<QObject*>(&run)}});
    QQuickItem* page = window.item("page");
    ASSERT_TRUE(page);
    const bool pictures = lang == "de" || lang == "ar";
    // Checks the layout before saving, once per state, because the texts differ in length from
    // state to state.
    const auto shot = [&](const std::string& state) {
        window.expectFits(*page);
        if (pictures) window.save("speed-page-" + state + "-" + lang);
    };
    shot("idle");

    service.hold();
    QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*window.item("speedStart")).center().toPoint());
    // No waiting here: the click must have started the run by the time it returns.
    ASSERT_TRUE(run.running());
    EXPECT_EQ(window.item("speedStart")->findChild<QQuickItem*>("buttonLabel")->opacity(), 0.5);
    shot("running");
    service.release();
    ASSERT_TRUE(settle(run));
    EXPECT_TRUE(window.item("speedResult")->isVisible());
    EXPECT_FALSE(window.item("speedStatus")->isVisible());
    shot("result");

    // The spread counts wherever the extremes stand: 180 - 20 = 160, although the last time is 60.
    service.connects = {20, 180, 60};
    run.start();
    ASSERT_TRUE(settle(run));
    EXPECT_TRUE(window.item("speedJitterWarning")->isVisible());
    EXPECT_TRUE(window.item("speedJitterWarning")->property("text").toString().contains("160 ms"));
    shot("jitter");

    service.outcome = {.blocked = ManualGate::Block::METERED_OFF};
    run.start();
    ASSERT_TRUE(settle(run));
    EXPECT_FALSE(window.item("speedResult")->isVisible());
    shot("blocked");

    service.connects = {};
    run.start();
    ASSERT_TRUE(settle(run));
    shot("failed");

    service.host = "";
    run.start();
    ASSERT_TRUE(settle(run));
    shot("not-configured");
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, SpeedPaneWindowTest, ::testing::ValuesIn(PageWindow::languages()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace ondrel::test
