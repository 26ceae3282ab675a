#include "app/window/App.h"
#include "core/base/Clock.h"
#include "core/health/connectivity/HealthStores.h"
#include "core/health/http/ProbeSession.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/sources/panel/PanelClient.h"
#include "core/trace/Trace.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QmlProblems.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/OffscreenApp.h"
#include "tools/demo/DemoHttp.h"
#include "tools/demo/DemoServices.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTest>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

// The player's trace lines, kept for the checks and written to standard output as they come,
// so a failed run shows its whole trace.
class TraceRecorder {
public:
    TraceRecorder() {
        trace::setSink([this](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~TraceRecorder() { trace::setSink(nullptr); }

    // The messages (without "KANIT <seconds> ") that begin with the tag.
    std::vector<std::string> tagged(const std::string& tag) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const std::string& line : lines_) {
            const size_t space = line.find(' ', 6);
            const std::string message = space == std::string::npos ? std::string() : line.substr(space + 1);
            if (message.rfind(tag + " ", 0) == 0) found.push_back(message);
        }
        return found;
    }
    std::vector<std::string> all() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The player's profile in a folder of its own, as `make run` keeps it under the build folder.
class ScopedProfile {
public:
    explicit ScopedProfile(const fs::path& home) {
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    }
    ~ScopedProfile() {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
};

// The application's names as main() sets them, given back at the end for the process's next run.
class ScopedNames {
public:
    ScopedNames() {
        QGuiApplication::setApplicationName(QStringLiteral("Ondrel Player"));
        QGuiApplication::setDesktopFileName(QStringLiteral("com.ondrel.player"));
    }
    ~ScopedNames() {
        QGuiApplication::setApplicationName(name_);
        QGuiApplication::setDesktopFileName(desktopFile_);
    }
    ScopedNames(const ScopedNames&) = delete;
    ScopedNames& operator=(const ScopedNames&) = delete;

private:
    const QString name_ = QGuiApplication::applicationName();
    const QString desktopFile_ = QGuiApplication::desktopFileName();
};

std::string screenPath() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = ONDREL_SCREENS;
    fs::create_directories(folder);
    return (folder / (std::string(info->test_suite_name()) + "." + info->name() + ".png")).string();
}

TEST(DemoRunTest, PlayerLoadsTheDemoCatalogAndItsGuide) {
    TempDir home;
    const ScopedProfile profile(home.path());
    // The test process's one application, named as main() names it while this run lasts.
    offscreenApp();
    const ScopedNames names;

    // No media folder: the run must not need the ffmpeg-made streams.
    demo::DemoServices demo({});
    const demo::DemoCatalog& catalog = demo.catalog();
    {
        FilePreferences pointed(FilePreferences::defaultFile());
        pointed.set(PanelClient::kBaseUrlKey, demo.panelUrl());
        pointed.sync();
    }

    // The player as main() starts it: its own preference file and data folder, the trace on.
    FilePreferences prefs(FilePreferences::defaultFile());
    const HealthStores health(prefs, std::make_shared<ProbeSession>());
    // The trace on; the run plays no start channel of its own and its end lies beyond the test's
    // waits.
    Kanit kanit(
        Kanit::Env{{"ONDREL_KANIT", "1"}, {"ONDREL_KANIT_KANAL", "-1"}, {"ONDREL_KANIT_SN", "86400"}});
    TraceRecorder trace;
    auto app = std::make_unique<App>(
        App::Setup{.dataDir = std::nullopt, .prefs = prefs, .kanit = kanit, .clock = Clock::system()});
    ASSERT_TRUE(app->show());
    QQuickWindow& window = *app->window();
    AppModel& model = app->model();

    const bool ended = QTest::qWaitFor(
        [&] {
            return !trace.tagged("EPG").empty() || model.phase() == "failed" ||
                   !trace.tagged("KATALOG kanal=0").empty();
        },
        120'000);
    // The window once the list and its guide are in, for a person to look at.
    const QImage picture = window.grabWindow();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QString::fromStdString(screenPath())));
    ASSERT_TRUE(ended) << "no guide line within two minutes; phase=" << model.phase().toStdString() << " "
                       << model.phaseText().toStdString() << " gate=" << model.gate().toStdString();

    // The panel answered with both demo playlists and the Xtream account opened.
    EXPECT_GE(demo.panel().server().requestCount("/api/app/playlists"), 1u);
    EXPECT_EQ(model.gate(), "open");
    const QVariantList playlists = model.playlists();
    ASSERT_EQ(playlists.size(), 2);
    EXPECT_EQ(playlists[0].toMap()["name"].toString(), demo::DemoServices::kXtreamName);
    EXPECT_EQ(playlists[0].toMap()["type"].toString(), "XTREAM");
    EXPECT_EQ(playlists[1].toMap()["name"].toString(), demo::DemoServices::kM3uName);
    EXPECT_EQ(playlists[1].toMap()["type"].toString(), "M3U");
    EXPECT_EQ(model.activeId(), playlists[0].toMap()["id"].toLongLong());

    // The whole catalog arrived: every live row (separators included), film and series.
    EXPECT_EQ(trace.tagged("KATALOG"),
              std::vector<std::string>{"KATALOG kanal=" + std::to_string(catalog.channels.size()) +
                                       " film=" + std::to_string(catalog.films.size()) +
                                       " dizi=" + std::to_string(catalog.series.size()) + " hata=false"});
    EXPECT_EQ(model.phase(), "ready");
    EXPECT_EQ(model.channelCount(), static_cast<int>(catalog.channels.size()));
    EXPECT_EQ(model.groups().size(), static_cast<qsizetype>(catalog.liveCategories.size()));
    EXPECT_EQ(trace.tagged("LISTE").size(), 1u);

    // The guide of every channel that has one was imported into an empty guide database.
    const size_t programmes = demo.guide().document(demo::nowSec())->programmes;
    EXPECT_EQ(trace.tagged("EPG"),
              std::vector<std::string>{"EPG sonuc=imported(" + std::to_string(programmes) +
                                       ") olay=" + std::to_string(programmes)});

    // The account's credentials never reach the trace.
    for (const std::string& line : trace.all()) {
        EXPECT_EQ(line.find("password=demo"), std::string::npos) << line;
        EXPECT_EQ(line.find("/demo/demo/"), std::string::npos) << line;
    }

    // The M3U playlist opens as well; the model passes no guide address for M3U lists.
    model.activate(playlists[1].toMap()["id"].toLongLong(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.tagged("EPG").size() == 2; }, 120'000))
        << "phase=" << model.phase().toStdString() << " " << model.phaseText().toStdString();
    EXPECT_EQ(trace.tagged("KATALOG").back(), "KATALOG kanal=" + std::to_string(catalog.channels.size()) +
                                                  " film=" + std::to_string(demo::DemoM3u::kFilms) +
                                                  " dizi=" + std::to_string(demo::DemoM3u::kSeries) +
                                                  " hata=false");
    EXPECT_EQ(trace.tagged("EPG").back(),
              "EPG sonuc=skipped(\"no XMLTV source\") olay=" + std::to_string(programmes));

    // The player ends as a user ends it: the window closes and the program goes.
    window.close();
    QCoreApplication::processEvents();
    app.reset();
}

// The road as `make run` takes it: the demo program points the player's preferences at its panel,
// the player program starts on its own profile and writes the trace to its standard output. The
// player ends itself after its run with a picture of its window, as a self-test run does, and
// leaves with exit status 0; the demo ends on a signal.
TEST(DemoRunTest, PlayerProgramRunsTheRoadAsMakeRunStartsIt) {
    using namespace std::chrono_literals;
    // Long enough for the catalog and its guide on a fresh profile; the player ends at it.
#ifdef ONDREL_SANITIZED
    constexpr auto kRun = 60s;
#else
    constexpr auto kRun = 15s;
#endif
    TempDir home;
    const fs::path picture = fs::path(screenPath());
    fs::remove(picture);
    const std::map<std::string, std::string> environment{
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"ONDREL_KANIT", "1"},
        {"ONDREL_KANIT_SN", std::to_string(kRun.count())},
        {"ONDREL_KANIT_PNG", picture.string()},
        {"no_proxy", "127.0.0.1,localhost"},
        {"NO_PROXY", "127.0.0.1,localhost"},
    };
    const demo::DemoCatalog catalog = demo::DemoCatalog::generate();
    const demo::DemoGuide guide(catalog);

    ChildProcess demoProgram({ONDREL_DEMO, "--point-player"}, environment);
    ASSERT_TRUE(demoProgram.waitFor("ondrel-demo: ready", 30s)) << demoProgram.transcript();
    ChildProcess player({ONDREL_PLAYER}, environment);

    const auto katalog = player.waitFor(" KATALOG ", kRun);
    ASSERT_TRUE(katalog) << player.transcript();
    EXPECT_NE(katalog->find("KATALOG kanal=" + std::to_string(catalog.channels.size()) +
                            " film=" + std::to_string(catalog.films.size()) +
                            " dizi=" + std::to_string(catalog.series.size()) + " hata=false"),
              std::string::npos)
        << player.transcript();
    const auto epg = player.waitFor(" EPG sonuc=", kRun);
    ASSERT_TRUE(epg) << player.transcript();
    const std::string count = std::to_string(guide.document(demo::nowSec())->programmes);
    EXPECT_NE(epg->find("EPG sonuc=imported(" + count + ") olay=" + count), std::string::npos)
        << player.transcript();

    // The run's own end: its last line, the picture, and the normal quit.
    EXPECT_TRUE(player.waitFor(" SON kanal=", kRun + 30s)) << player.transcript();
    EXPECT_EQ(player.exitCode(30s), std::optional<int>(0)) << player.transcript();
    for (const std::string& problem : qmlProblems(player.transcript()))
        ADD_FAILURE() << "QML problem: " << problem;
    // The terminal carries the program's trace: nothing of the sound or playback libraries, and
    // every trace line whole, never glued behind a library's message.
    for (const std::string& line : player.output()) {
        EXPECT_EQ(line.find("ALSA lib"), std::string::npos) << line;
        EXPECT_FALSE(line.starts_with("[0") || line.find(" @ 0x") != std::string::npos) << line;
        const size_t trace = line.find("KANIT ");
        EXPECT_TRUE(trace == std::string::npos || trace == 0) << line;
    }
    const QImage shot(QString::fromStdString(picture.string()));
    EXPECT_FALSE(shot.isNull()) << picture;
    const int demoStatus = demoProgram.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(demoStatus) && WEXITSTATUS(demoStatus) == 0) << demoProgram.transcript();
    EXPECT_TRUE(fs::exists(home / "data" / "com.ondrel.player" / "catalog.sqlite"));
}

} // namespace
} // namespace ondrel::test
