#pragma once

#include "app/vod/VodCatalogObject.h"
#include "core/program/L10n.h"
#include "tests/app/window/ShellWindow.h"
#include "tests/support/qt/PngBody.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace ondrel::test {

inline const QColor kPosterRed(220, 30, 30);

// The program started in a fresh home over an M3U playlist with live channels and films in
// two categories, posters from the same loopback server, at the window's minimum size.
class VodTab {
public:
    explicit VodTab(const std::string& language, bool adult = false)
        : adult_(adult) {
        application();
        files.serve("/poster1.png", png(kPosterRed));
        files.serve("/poster2.png", png(QColor(30, 160, 60)));
        files.serve("/poster3.png", png(QColor(40, 60, 200)));
        files.serve("/list.m3u", TestResponse::text(playlist()));
        panel.assign("*", "*",
                     nlohmann::json::array(
                         {{{"name", "Filme"}, {"url", files.url("/list.m3u")}, {"isDefault", true}}}));
        prefs.set("panel_base_url", panel.baseUrl());
        prefs.set("app_lang", language);
        app = std::make_unique<App>(
            App::Setup{.dataDir = home / "data", .prefs = prefs, .kanit = kanit, .clock = clock});
        shown = app->show();
        if (shown) window().resize(960, 560);
    }
    ~VodTab() { app.reset(); }

    QQuickWindow& window() { return *app->window(); }
    QQuickItem* item(const char* name) {
        return ShellWindow::find(window().contentItem(), QString::fromLatin1(name));
    }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30'000); }
    ShellState& shell() { return *window().findChild<ShellState*>("shellState"); }
    VodCatalogObject& films() {
        QQmlContext* context = qmlContext(item("tabsView"));
        return *qobject_cast<VodCatalogObject*>(
            context->contextProperty(QStringLiteral("filmCatalog")).value<QObject*>());
    }
    void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(&window(), button, {}, centreOf(target).toPoint());
    }
    QImage picture(const std::string& suffix) {
        QTest::qWait(150);
        std::string name = testName() + "_" + suffix;
        std::replace(name.begin(), name.end(), '/', '_');
        return saveScreen(window(), name);
    }

    TempDir home;
    MemoryPreferences prefs;
    NoWaitClock clock;
    Kanit kanit{Kanit::Env{}};
    HttpTestServer files;
    tools::PanelStandin panel;
    std::unique_ptr<App> app;
    bool shown = false;

private:
    VodCatalogObject* films_ = nullptr;
    bool adult_ = false;
    static TestResponse png(QColor colour) {
        TestResponse response;
        response.headers = {{"Content-Type", "image/png"}};
        response.body = pngBody(200, 300, colour);
        return response;
    }
    std::string playlist() const {
        auto entry = [&](const std::string& group, const std::string& name, const std::string& poster,
                         const std::string& path) {
            return "#EXTINF:-1 tvg-logo=\"" + (poster.empty() ? std::string() : files.url(poster)) +
                   "\" group-title=\"" + group + "\"," + name + "\n" + files.url(path) + "\n";
        };
        return "#EXTM3U\n" + entry("DE | Nachrichten", "Das Erste", "", "/live/1.ts") +
               entry("DE | Nachrichten", "ZDF", "", "/live/2.ts") +
               entry("DE | Filme", "Der rote Film", "/poster1.png", "/movie/u/p/11.mp4") +
               entry("DE | Filme", "Der grüne Film", "/poster2.png", "/movie/u/p/12.mp4") +
               entry("TR | Filmler", "Mavi Film", "/poster3.png", "/movie/u/p/13.mp4") +
               (adult_ ? entry("XXX | Filme Adult", "Nachtfilm", "", "/movie/u/p/14.mp4") : std::string());
    }
};

} // namespace ondrel::test
