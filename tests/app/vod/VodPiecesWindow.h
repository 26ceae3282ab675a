#pragma once

#include "app/look/LogoFetch.h"
#include "app/look/LogoView.h"
#include "app/vodview/VodViewQml.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/qt/OffscreenApp.h"
#include "tests/support/qt/PngBody.h"
#include "tests/support/qt/SceneWindow.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ondrel::test {

inline TestResponse pngAnswer(std::string body) {
    TestResponse response;
    response.headers = {{"Content-Type", "image/png"}};
    response.body = std::move(body);
    return response;
}

// build/screens/<suite>.<case>_<parameter>.png
inline QImage shotOf(SceneWindow& window) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return window.save(name);
}

// The types the tab's views import, registered once for the test program.
inline void registerVodPieces() {
    static const bool registered = [] {
        qmlRegisterType<LogoView>("Ondrel.Views", 1, 0, "LogoView");
        registerVodViewQmlTypes();
        return true;
    }();
    (void)registered;
}

// Views of the film and series tabs in one window over the program's picture fetch, with
// posters from a loopback server, in the language of the test's parameter.
class VodPiecesTest : public ::testing::TestWithParam<std::string> {
protected:
    VodPiecesTest() { registerVodPieces(); }

    std::unique_ptr<SceneWindow> show(const std::string& body, int width = 960, int height = 560) {
        return std::make_unique<SceneWindow>(
            GetParam(),
            SceneWindow::Scene{.imports = "import Ondrel.VodViews\nimport \"file://" ONDREL_QML_DIR "/vod\"",
                               .body = "VodLook { id: look }\n" + body,
                               .width = width,
                               .height = height,
                               .objects = {{"logos", QVariant::fromValue<QObject*>(&logos)}}});
    }
    // Turns the event loop until the condition holds, at most about five seconds.
    static bool until(const std::function<bool()>& condition) {
        for (int round = 0; round < 100 && !condition(); ++round)
            QTest::qWait(50);
        return condition();
    }
    static QImage shot(SceneWindow& window) { return shotOf(window); }
    std::string url(const std::string& path) const { return server.url(path); }

    QGuiApplication& app = offscreenApp();
    HttpTestServer server;
    LogoFetch logos;
};

} // namespace ondrel::test
