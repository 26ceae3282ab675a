#include "app/engine/VideoSurface.h"

#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/EngineQml.h"
#include "app/engine/PlayerController.h"
#include "app/engine/VideoPlacement.h"
#include "app/engine/VideoView.h"
#include "core/base/Clock.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::waitUntil;

TEST(VideoSurfaceRulesTest, ReportedSizes) {
    struct Case {
        QSizeF current;
        QSizeF proposed;
        std::optional<QSizeF> reported;
    };
    const Case cases[] = {
        {{0, 0}, {1280, 720}, QSizeF(1280, 720)}, {{1280, 720}, {1280, 720}, std::nullopt},
        {{0, 0}, {1, 720}, std::nullopt},         {{0, 0}, {1280, 1}, std::nullopt},
        {{0, 0}, {1.5, 720}, QSizeF(1.5, 720)},   {{1280, 720}, {1280, 721}, QSizeF(1280, 721)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VideoSurface::reportedSize(c.current, c.proposed), c.reported)
            << c.proposed.width() << "x" << c.proposed.height();
    }
}

TEST(VideoSurfaceRulesTest, PlacementOfAPicture) {
    struct Case {
        const char* what;
        QSizeF surface;
        QSizeF frame;
        double aspect;
        std::optional<QString> crop;
        std::optional<QString> ratio;
        std::optional<VideoPlacement> placement;
    };
    const Case cases[] = {
        {"4:3 in 16:9 keeps its shape",
         {640, 360},
         {320, 240},
         0,
         {},
         {},
         VideoPlacement{{0, 0, 320, 240}, {80, 0, 480, 360}}},
        {"wide in tall",
         {400, 400},
         {320, 180},
         0,
         {},
         {},
         VideoPlacement{{0, 0, 320, 180}, {0, 87.5, 400, 225}}},
        {"display aspect over padded frame",
         {640, 360},
         {320, 256},
         4.0 / 3.0,
         {},
         {},
         VideoPlacement{{0, 0, 320, 256}, {80, 0, 480, 360}}},
        {"crop to the surface",
         {640, 360},
         {320, 240},
         0,
         QStringLiteral("640:360"),
         {},
         VideoPlacement{{0, 30, 320, 180}, {0, 0, 640, 360}}},
        {"crop a wide picture",
         {400, 400},
         {320, 180},
         0,
         QStringLiteral("400:400"),
         {},
         VideoPlacement{{70, 0, 180, 180}, {0, 0, 400, 400}}},
        {"stretch to the surface",
         {640, 360},
         {320, 240},
         0,
         {},
         QStringLiteral("640:360"),
         VideoPlacement{{0, 0, 320, 240}, {0, 0, 640, 360}}},
        {"unreadable geometry is no geometry",
         {640, 360},
         {320, 240},
         0,
         QStringLiteral("x:0"),
         {},
         VideoPlacement{{0, 0, 320, 240}, {80, 0, 480, 360}}},
        {"empty surface", {0, 0}, {320, 240}, 0, {}, {}, std::nullopt},
        {"no picture", {640, 360}, {0, 0}, 0, {}, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeVideo(c.surface, c.frame, c.aspect, c.crop, c.ratio), c.placement) << c.what;
}

// An item that counts the clicks it gets.
class ClickCounter : public QQuickItem {
public:
    explicit ClickCounter(QQuickItem* parent)
        : QQuickItem(parent) {
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

class VideoSurfaceTest : public ::testing::Test {
protected:
    test::HttpTestServer server;
    MemoryPreferences preferences;
    std::unique_ptr<PlayerController> controller = test::makeController(preferences, Clock::system());
    QQuickWindow window;

    void SetUp() override {
        window.setColor(Qt::darkGray);
        window.resize(640, 360);
    }

    VideoSurface* surface(QRectF area) {
        auto* item = new VideoSurface(window.contentItem());
        item->setPosition(area.topLeft());
        item->setSize(area.size());
        return item;
    }

    // A 4:3 film playing until its picture is known.
    void play() {
        test::serveWithRanges(server, "/movie/u/p/1.ts", test::testMedia("long.ts"));
        controller->open(QUrl(QString::fromStdString(server.url("/movie/u/p/1.ts"))), false, "Film", 0);
        ASSERT_TRUE(waitUntil([&] {
            return !controller->view().latestFrame().image.isNull() && controller->view().sourceAspect() > 0;
        }));
    }

    QImage grab() {
        QImage image = window.grabWindow();
        EXPECT_FALSE(image.isNull());
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // The player may restart its video output after the first pictures (the surface is black
    // meanwhile), so a grab is taken again until it shows what is wanted.
    QImage grabWhen(const std::function<bool(const QImage&)>& wanted) {
        QImage image;
        waitUntil([&] {
            image = grab();
            return wanted(image);
        });
        return image;
    }

    static bool black(const QImage& image, QPoint at) { return (image.pixel(at) & 0xffffff) == 0; }
    static bool blackArea(const QImage& image, QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (!black(image, {x, y})) return false;
            }
        }
        return true;
    }
    static bool blackColumn(const QImage& image, int x) {
        return blackArea(image, {x, 0, 1, image.height()});
    }
};

TEST_F(VideoSurfaceTest, ShowsThePictureInEachFitMode) {
    VideoSurface* item = surface({0, 0, 640, 360});
    item->setController(controller.get());
    window.show();
    EXPECT_EQ(controller->surfaceSize(), QSizeF(640, 360));
    play();

    const QImage fitted = grabWhen([](const QImage& image) { return !blackArea(image, {80, 0, 480, 360}); });
    test::saveScreen(fitted, "fit0");
    EXPECT_TRUE(blackColumn(fitted, 20)) << "bars beside a 4:3 picture";
    EXPECT_TRUE(blackColumn(fitted, 620));
    EXPECT_FALSE(blackArea(fitted, {80, 0, 480, 360}));

    controller->setFit(1);
    const QImage cropped = grabWhen([](const QImage& image) { return !blackColumn(image, 20); });
    test::saveScreen(cropped, "fit1");
    EXPECT_FALSE(blackColumn(cropped, 20));
    EXPECT_FALSE(blackColumn(cropped, 620));

    controller->setFit(2);
    const QImage stretched = grabWhen([](const QImage& image) { return !blackColumn(image, 20); });
    test::saveScreen(stretched, "fit2");
    EXPECT_FALSE(blackColumn(stretched, 20));
    EXPECT_FALSE(blackColumn(stretched, 620));
    EXPECT_NE(stretched, cropped);
}

TEST_F(VideoSurfaceTest, SecondSurfaceTakesTheVideoAndLeavesTheFirstBlack) {
    VideoSurface* first = surface({0, 0, 320, 360});
    first->setController(controller.get());
    window.show();
    play();
    EXPECT_FALSE(blackArea(grabWhen([](const QImage& image) {
                               return !blackArea(image, {0, 0, 320, 360});
                           }),
                           {0, 0, 320, 360}));

    VideoSurface* second = surface({320, 0, 320, 360});
    second->setController(controller.get());
    EXPECT_FALSE(first->hostsVideo());
    EXPECT_TRUE(second->hostsVideo());
    const QImage image = grabWhen([](const QImage& image) { return !blackArea(image, {320, 0, 320, 360}); });
    test::saveScreen(image);
    EXPECT_TRUE(blackArea(image, {0, 0, 320, 360}));
    EXPECT_FALSE(blackArea(image, {320, 0, 320, 360}));
    // Only the host reports its size.
    EXPECT_EQ(controller->surfaceSize(), QSizeF(320, 360));
    first->setSize({300, 300});
    EXPECT_EQ(controller->surfaceSize(), QSizeF(320, 360));
}

TEST_F(VideoSurfaceTest, ReportsItsSizeToTheController) {
    VideoSurface* item = surface({0, 0, 0, 0});
    item->setController(controller.get());
    EXPECT_EQ(controller->surfaceSize(), QSizeF(0, 0));
    controller->setFit(1);
    item->setSize({1280, 720});
    EXPECT_EQ(controller->surfaceSize(), QSizeF(1280, 720));
    EXPECT_EQ(controller->view().cropGeometry(), QStringLiteral("1280:720"));
    item->setSize({1, 720});
    EXPECT_EQ(controller->surfaceSize(), QSizeF(1280, 720));
    item->setSize({1.5, 720});
    EXPECT_EQ(controller->surfaceSize(), QSizeF(1.5, 720));
    EXPECT_EQ(controller->view().cropGeometry(), QStringLiteral("2:720"));
}

TEST_F(VideoSurfaceTest, ClicksReachWhatLiesBeneath) {
    auto* beneath = new ClickCounter(window.contentItem());
    beneath->setSize({640, 360});
    VideoSurface* item = surface({0, 0, 640, 360});
    item->setController(controller.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(320, 180));
    EXPECT_EQ(beneath->presses, 1);
}

TEST_F(VideoSurfaceTest, MadeFromQml) {
    registerEngineQmlTypes();
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("player", controller.get());
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Ondrel.Engine 1.0\nVideoSurface { width: 400; height: 300; "
                      "controller: player }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* item = qobject_cast<VideoSurface*>(object.get());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->hostsVideo());
    EXPECT_EQ(controller->surfaceSize(), QSizeF(400, 300));
}

TEST_F(VideoSurfaceTest, SurfaceOutlivesItsController) {
    VideoSurface* item = surface({0, 0, 640, 360});
    item->setController(controller.get());
    controller.reset();
    item->setSize({800, 450});
    EXPECT_EQ(item->controller(), nullptr);
    EXPECT_FALSE(item->hostsVideo());
}

} // namespace
} // namespace ondrel
