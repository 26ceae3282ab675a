#pragma once

#include "app/vod/VodCatalogObject.h"
#include "tests/app/window/ShellWindow.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace ondrel::test {

// The program started in a fresh home over one playlist the panel assigns, at the window's
// minimum size, with what the films and series window tests do to it. The fixture that serves
// the playlist calls start() once its server runs, and stop() before the server goes.
class TabProgram {
public:
    QQuickWindow& window() { return *app->window(); }
    QQuickItem* item(const QString& name) { return ShellWindow::find(window().contentItem(), name); }
    QQuickItem* item(const char* name) { return item(QString::fromLatin1(name)); }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30'000); }
    ShellState& shell() { return *window().findChild<ShellState*>("shellState"); }
    // The tab's holder by its context name: "filmCatalog" or "seriesCatalog".
    VodCatalogObject& catalog(const char* name) {
        QQmlContext* context = qmlContext(item("tabsView"));
        return *qobject_cast<VodCatalogObject*>(
            context->contextProperty(QString::fromLatin1(name)).value<QObject*>());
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
    tools::PanelStandin panel;
    std::unique_ptr<App> app;
    bool shown = false;

protected:
    void start(const std::string& language, const std::string& listName, const std::string& url) {
        application();
        panel.assign("*", "*",
                     nlohmann::json::array({{{"name", listName}, {"url", url}, {"isDefault", true}}}));
        prefs.set("panel_base_url", panel.baseUrl());
        prefs.set("app_lang", language);
        app = std::make_unique<App>(
            App::Setup{.dataDir = home / "data", .prefs = prefs, .kanit = kanit, .clock = clock});
        shown = app->show();
        if (shown) window().resize(960, 560);
    }
    void stop() { app.reset(); }
};

} // namespace ondrel::test
