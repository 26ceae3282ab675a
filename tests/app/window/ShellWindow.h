#pragma once

#include "app/window/App.h"
#include "app/window/ShellState.h"
#include "tests/app/window/FixtureAccount.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/qt/WindowTestSupport.h"
#include "tools/panel/PanelStandin.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>

// A program started in a fresh home with its panel and an Xtream server on loopback, in a real
// window on the offscreen platform, and the pixel helpers its window tests share.
namespace ondrel::test {

namespace fs = std::filesystem;

// The colours of the default scheme the pixels are checked against.
const QColor kBase(0x16, 0x1C, 0x24);
const QColor kPanel(0x23, 0x2B, 0x36);

// An Xtream server with the fixture's live section; it can hold the channel download back or
// refuse everything.
class XtreamServer {
public:
    enum class Mode { serve, hold, refuse };

    explicit XtreamServer(Mode mode)
        : mode_(mode) {
        server.route("GET", "/xmltv.php", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex_);
            return xmltv_.empty() ? TestResponse::text("missing", 404) : TestResponse::text(xmltv_);
        });
        server.route("GET", "/player_api.php", [this](const RecordedRequest& r) {
            if (mode_ == Mode::refuse) return TestResponse::text("down", 500);
            const std::string action = r.queryParam("action").value_or("");
            if (action == "get_live_streams") {
                std::unique_lock lock(mutex_);
                released_.wait(lock, [&] { return !held_; });
                if (!streams_.empty()) return TestResponse::text(streams_);
            }
            if (std::optional<TestResponse> answer = fixtureAccountAnswer(action)) return *answer;
            return TestResponse::text("[]");
        });
    }
    ~XtreamServer() { release(); }

    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    std::string getPhp() const { return server.url("/get.php?username=demo&password=s3cret&type=m3u_plus"); }

    HttpTestServer server;
    // The live channels the server offers in place of the fixture's, before the first load.
    void setLiveStreams(std::string body) {
        std::lock_guard lock(mutex_);
        streams_ = std::move(body);
    }
    // The guide the server offers from now on; none while empty.
    void setXmltv(std::string body) {
        std::lock_guard lock(mutex_);
        xmltv_ = std::move(body);
    }

private:
    Mode mode_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = true;
    std::string xmltv_;
    std::string streams_;
};

// Real time, but the first load's waits between its attempts pass at once; the wall clock can
// be moved on by hand.
class NoWaitClock final : public Clock {
public:
    int64_t wallMs() const override { return Clock::system().wallMs() + shiftMs.load(); }
    int64_t monotonicMs() const override { return Clock::system().monotonicMs(); }
    int64_t uptimeMs() const override { return Clock::system().uptimeMs(); }
    void sleepMs(int64_t) const override {}

    std::atomic<int64_t> shiftMs{0};
};

// A program started in a fresh home, its panel and Xtream server on loopback.
class ShellWindow {
public:
    // What the program is made with beyond its defaults.
    struct Extras {
        ModelParts::Setup parts{};
        TimerSource* viewTimers = nullptr;
    };

    ShellWindow(const std::string& language, std::optional<XtreamServer::Mode> xtream,
                const std::string& playlistName = "Fixture")
        : ShellWindow(language, xtream, Extras{}, playlistName) {}
    ShellWindow(const std::string& language, std::optional<XtreamServer::Mode> xtream, Extras extras,
                const std::string& playlistName = "Fixture") {
        application();
        if (xtream) {
            server = std::make_unique<XtreamServer>(*xtream);
            if (*xtream != XtreamServer::Mode::hold) server->release();
            // A refused account is an M3U address that is not found: the first load fails at once.
            const std::string url =
                *xtream == XtreamServer::Mode::refuse ? server->server.url("/missing.m3u") : server->getPhp();
            panel.assign(
                "*", "*",
                nlohmann::json::array({{{"name", playlistName}, {"url", url}, {"isDefault", true}}}));
            prefs.set("panel_base_url", panel.baseUrl());
        } else {
            failingPanel.setFallback([](const RecordedRequest&) { return TestResponse::text("down", 503); });
            prefs.set("panel_base_url", failingPanel.url(""));
        }
        prefs.set("app_lang", language);
        app = std::make_unique<App>(App::Setup{.dataDir = home / "data",
                                               .prefs = prefs,
                                               .kanit = kanit,
                                               .clock = clock,
                                               .parts = std::move(extras.parts),
                                               .viewTimers = extras.viewTimers});
        shown = app->show();
        if (shown) window().resize(1280, 760);
    }
    ~ShellWindow() {
        if (server) server->release();
        app.reset();
    }

    QQuickWindow& window() { return *app->window(); }
    AppModel& model() { return app->model(); }
    ShellState& shell() {
        auto* state = window().findChild<ShellState*>("shellState");
        EXPECT_NE(state, nullptr);
        return *state;
    }
    // Items made by loaders are found through the visual tree, not the object tree.
    QQuickItem* item(const char* name) { return find(window().contentItem(), QString::fromLatin1(name)); }
    static QQuickItem* find(QQuickItem* root, const QString& name) {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = find(child, name)) return found;
        return nullptr;
    }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30'000); }
    // A point of the shell (the window below its menu bar) in window pixels.
    QPointF inShell(double x, double y) { return item("shell")->mapToScene(QPointF(x, y)); }
    QSizeF shellSize() { return item("shell")->size(); }
    // Lets the window lay out and draw what the state now says.
    QImage picture(const std::string& name) {
        QTest::qWait(100);
        return saveScreen(window(), name);
    }

    TempDir home;
    MemoryPreferences prefs;
    NoWaitClock clock;
    Kanit kanit{Kanit::Env{}};
    TraceLines trace;
    HttpTestServer failingPanel;
    tools::PanelStandin panel;
    std::unique_ptr<XtreamServer> server;
    std::unique_ptr<App> app;
    bool shown = false;
};

// A guide's time of a Unix second in UTC.
inline std::string xmltvTime(int64_t unixSeconds) {
    const std::time_t t = unixSeconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S +0000", &tm);
    return text;
}

// Programmes of the fixture's channels around now, an hour each from the full hour: two days
// back, "Nachrichten live" running, then "Sendung 101" to "Sendung 112".
inline std::string guideAroundNow() {
    using namespace std::chrono;
    const int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    const int64_t hour = 3600;
    const int64_t start = now - now % hour;
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (const char* channel : {"tagesschau24.de", "welt.de"}) {
        body += std::string("<channel id=\"") + channel + "\"><display-name>" + channel +
                "</display-name></channel>\n";
        for (int i = -48; i <= 12; ++i) {
            const int64_t from = start + i * hour;
            body += std::string("<programme start=\"") + xmltvTime(from) + "\" stop=\"" +
                    xmltvTime(from + hour) + "\" channel=\"" + channel + "\"><title>" +
                    (i == 0 ? "Nachrichten live" : "Sendung " + std::to_string(i + 100)) +
                    "</title><desc>Beschreibung der Sendung.</desc></programme>\n";
        }
    }
    return body + "</tv>\n";
}

inline QColor pixel(const QImage& image, QPointF at) {
    return image.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
}

// Equal within a little rounding of the blend.
inline void expectColour(const QColor& seen, const QColor& expected, const char* what) {
    EXPECT_NEAR(seen.red(), expected.red(), 3) << what << " " << seen.name().toStdString();
    EXPECT_NEAR(seen.green(), expected.green(), 3) << what << " " << seen.name().toStdString();
    EXPECT_NEAR(seen.blue(), expected.blue(), 3) << what << " " << seen.name().toStdString();
}

inline QColor over(const QColor& top, double alpha, const QColor& below) {
    return QColor::fromRgbF(static_cast<float>(top.redF() * alpha + below.redF() * (1 - alpha)),
                            static_cast<float>(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                            static_cast<float>(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

inline QPointF centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

} // namespace ondrel::test
