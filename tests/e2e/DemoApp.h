#pragma once

#include "app/window/App.h"
#include "core/base/Clock.h"
#include "core/guide/EpgStore.h"
#include "core/health/connectivity/HealthStores.h"
#include "core/health/http/ProbeSession.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/program/L10n.h"
#include "core/session/live/Archive.h"
#include "core/sources/panel/PanelClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/qt/OffscreenApp.h"
#include "tools/demo/DemoServices.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ondrel::test {

// A mean luma at or below this is a black picture (video black is 16 of 255).
inline constexpr double kBlack = 16.0;

// The mean luma (0 to 255) of a rectangle of a picture.
inline double meanLuma(const QImage& picture, const QRect& area) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty()) return 0;
    double sum = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            sum += 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
        }
    return sum / (static_cast<double>(inside.width()) * inside.height());
}

// Whether the text holds the word on its own, not as part of a longer name ("demo" is not
// found in "ondrel-demo" nor in "Demo").
inline bool holdsWord(const std::string& text, const std::string& word) {
    const auto partOfName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && partOfName(text[at - 1]);
        const bool after = at + word.size() < text.size() && partOfName(text[at + word.size()]);
        if (!before && !after) return true;
    }
    return false;
}

// Items made by loaders and views are reached through the visual tree.
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// A channel of the demo catalog that plays the first language's loop, outside the adult group.
inline const demo::DemoChannel& firstLanguageChannel(const demo::DemoCatalog& catalog) {
    std::set<std::string> adult;
    for (const demo::DemoCategory& category : catalog.liveCategories)
        if (category.adult) adult.insert(category.id);
    for (const demo::DemoChannel& c : catalog.channels)
        if (!c.separator && c.language == 0 && !adult.contains(c.categoryId)) return c;
    throw std::runtime_error("the demo catalog has no channel of the first language");
}

// The program on the offscreen platform against the in-process demo, with the first language's
// live loop made (once, under the build folder) and a profile of its own. Every run of a test
// process shares the process's one application: Qt Quick's animation timers outlive an
// application, and a second one made later in the process calls into the first one's freed timer.
class DemoApp {
public:
    // The interface language the run starts in; the system's when empty.
    struct Language {
        std::string code;
    };

    // What the profile holds before the program first reads it, as left by earlier runs.
    using Profile = std::function<void(Preferences&)>;

    // The self-test switches of the run; the mode itself is always on.
    explicit DemoApp(Kanit::Env switches = {}, const Language& language = {}, const Profile& profile = {})
        : kanit_(withSelfTest(std::move(switches))) {
        offscreenApp();
        demo_ = std::make_unique<demo::DemoServices>(
            demo::DemoServices::Options{.mediaFolder = std::filesystem::path(ONDREL_DEMO_MEDIA)});
        demo_->media().prepare(
            1, [](const std::string& line) { std::printf("demo media: %s\n", line.c_str()); });
        prefs_ = std::make_unique<FilePreferences>(home_ / "config" / "preferences.json",
                                                   FilePreferences::Writes::inBackground);
        // As --point-player does: the panel, and the demo's speed-test line for the measurements.
        demo_->pointPlayer(*prefs_);
        if (!language.code.empty()) prefs_->set(L10n::kLanguageKey, language.code);
        if (profile) profile(*prefs_);
        // As main() does: the process-wide health stores over this run's preferences, closed
        // and cleared when the run ends, so that a later run never reaches these preferences.
        health_ = std::make_unique<HealthStores>(*prefs_, std::make_shared<ProbeSession>());
        app_ = std::make_unique<App>(App::Setup{
            .dataDir = home_ / "data", .prefs = *prefs_, .kanit = kanit_, .clock = Clock::system()});
    }
    ~DemoApp() {
        if (app_ && app_->window()) app_->window()->close();
        QCoreApplication::processEvents();
    }

    // Whether the live loop exists, within three minutes of ffmpeg.
    bool mediaReady() {
        return QTest::qWaitFor(
            [&] { return demo_->media().hlsSegment(0, demo::DemoMedia::kSegments - 1).status == 200; },
            180'000);
    }

    // Whether the catalog has loaded and the program is ready, within two minutes.
    bool catalogReady() {
        AppModel& m = model();
        return QTest::qWaitFor(
            [&] { return m.phase() == "ready" && !m.core().loadRunning() && trace_.hasPrefix("KATALOG "); },
            120'000);
    }
    // The demo's film made, the window shown with a player and the catalog loaded.
    ::testing::AssertionResult filmReady() {
        if (!mediaReady())
            return ::testing::AssertionFailure() << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;
        if (!QTest::qWaitFor(
                [] { return std::filesystem::exists(std::filesystem::path(ONDREL_DEMO_MEDIA) / "film.mp4"); },
                180'000))
            return ::testing::AssertionFailure() << "no film.mp4";
        if (!app().show()) return ::testing::AssertionFailure() << "the window did not show";
        if (!model().player()) return ::testing::AssertionFailure() << "libVLC could not be started";
        if (!catalogReady()) return ::testing::AssertionFailure() << phase();
        return ::testing::AssertionSuccess();
    }
    // A past programme of a channel with an archive that can be replayed now, outside the adult
    // groups.
    std::optional<std::pair<Channel, EpgEvent>> replayable() {
        const int64_t now = Clock::system().wallSeconds();
        for (const Channel& c : model().state().channels) {
            if (c.isSeparator || c.adult || !c.archiveSid || !c.epgChannelId || c.archiveDays <= 0) continue;
            const std::vector<EpgEvent> past =
                model().core().epg()->programs(*c.epgChannelId, now, std::nullopt, 20, 0);
            for (auto it = past.rbegin(); it != past.rend(); ++it)
                if (Archive::playable(*it, c, now)) return std::make_pair(c, *it);
        }
        return std::nullopt;
    }
    // Why the catalog is not ready, for a failed wait.
    std::string phase() { return model().phase().toStdString() + " " + model().phaseText().toStdString(); }
    // The loaded channel of that name, not a separator.
    std::optional<Channel> channelNamed(const std::string& name) {
        for (const Channel& c : model().state().channels)
            if (!c.isSeparator && c.name == name) return c;
        return std::nullopt;
    }

    // The window shown over the loaded catalog and the channel of the first language's loop;
    // none, with `why` set, when a step before it failed.
    std::optional<Channel> readyWithFirstLanguageChannel(std::string& why) {
        if (!mediaReady()) {
            why = std::string("ffmpeg made no live loop in ") + ONDREL_DEMO_MEDIA;
        } else if (!app().show()) {
            why = "the window did not show";
        } else if (!model().player()) {
            why = "libVLC could not be started";
        } else if (!catalogReady()) {
            why = "catalog not ready: " + phase();
        } else {
            const std::string wanted = firstLanguageChannel(demo().catalog()).name;
            if (std::optional<Channel> found = channelNamed(wanted)) return found;
            why = "not listed: " + wanted;
        }
        return std::nullopt;
    }

    demo::DemoServices& demo() { return *demo_; }
    // The provider goes away, as when its program is stopped: its port no longer answers.
    void stopDemo() { demo_.reset(); }
    App& app() { return *app_; }
    AppModel& model() { return app_->model(); }
    QQuickWindow& window() { return *app_->window(); }
    TraceCapture& trace() { return trace_; }

    // The video area of the window.
    QRect videoArea() {
        const QQuickItem* frame = window().findChild<QQuickItem*>("videoFrame");
        return frame ? frame->mapRectToScene(frame->boundingRect()).toAlignedRect() : QRect();
    }
    // Grabs the window until its video area is not black, at most ten seconds; the last grab.
    QImage grabPicture(bool& drawn) {
        QImage shown;
        const QRect area = videoArea();
        drawn = QTest::qWaitFor(
            [&] {
                shown = window().grabWindow();
                return meanLuma(shown, area) > kBlack;
            },
            10'000);
        return shown;
    }

private:
    static Kanit::Env withSelfTest(Kanit::Env switches) {
        switches.insert_or_assign("ONDREL_KANIT", "1");
        // The run plays no start channel of its own and its end lies beyond any wait of these tests.
        switches.try_emplace("ONDREL_KANIT_KANAL", "-1");
        switches.try_emplace("ONDREL_KANIT_SN", "86400");
        return switches;
    }

    TempDir home_;
    std::unique_ptr<demo::DemoServices> demo_;
    std::unique_ptr<FilePreferences> prefs_;
    std::unique_ptr<HealthStores> health_;
    Kanit kanit_;
    TraceCapture trace_;
    std::unique_ptr<App> app_;
};

} // namespace ondrel::test
