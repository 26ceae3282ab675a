/*
 * Checks the way of a picture from the player to the screen. The rules for reported sizes,
 * placement and padded buffers are plain functions and are tested with tables. The other tests put
 * surfaces into a real window and tie them to a real controller, which plays from a loopback
 * server where pictures are needed. The surface that hosts the video passes its size on to the
 * controller, and the crop geometry follows from that size. Since pictures come in their own time,
 * the window is grabbed again until it shows what is wanted, and the pixels are checked
 * afterwards.
 */
#include "app/engine/VideoSurface.h"

#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/EngineQml.h"
#include "app/engine/PlayerController.h"
#include "app/engine/VideoPlacement.h"
#include "app/engine/VideoView.h"
#include "app/engine/VisibleSize.h"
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
    // A size is reported only if it differs from the current one and both sides are greater than
    // 1: a width of 1.5 passes, a width of 1 does not. nullopt means that there is nothing to
    // report.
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
        // 0 leaves the shape to the sides of the frame. With 4/3 the 320x256 frame is drawn 360 *
        // 4/3 = 480 wide; by its own sides it would be 360 * 320/256 = 450.
        double aspect;
        // Width and height as "w:h". A crop narrows the area taken from the frame: 640:360 on
        // 320x240 keeps 320 * 360/640 = 180 lines, starting at line (240 - 180) / 2 = 30.
        std::optional<QString> crop;
        // Also "w:h", but it leaves the frame whole and reshapes the area drawn to, so 640:360
        // fills a 640x360 surface with a 4:3 picture.
        std::optional<QString> ratio;
        std::optional<VideoPlacement> placement;
    };
    // A placement holds the area taken from the frame, then the area drawn to on the surface. In
    // the first case the smaller of 640/320 and 360/240 is the scale, 1.5, which gives 480x360;
    // the 160 left over are split into two bars of 80. If the surface or the frame is empty there
    // is no placement at all.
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

TEST(VideoSurfaceRulesTest, VisibleSizeOfADecoderBuffer) {
    struct Case {
        QSize offered;
        QSize visible;
    };
    // A height is cut only where padding explains it. 1080 rounded up to a multiple of 16 is 1088,
    // and 360 rounded up to a multiple of 32 is 384, which with two more lines makes 386. 1100
    // fits no such sum and stays whole. The width is kept in each case.
    const Case cases[] = {
        {{1920, 1090}, {1920, 1080}}, // H.264: 1088 lines and two more
        {{1920, 1088}, {1920, 1080}}, // MPEG-2 and hardware decoders
        {{1280, 738}, {1280, 720}},   {{720, 578}, {720, 576}},
        {{640, 386}, {640, 360}},     {{160, 128}, {160, 120}},
        {{3840, 2162}, {3840, 2160}}, {{1920, 1080}, {1920, 1080}}, // nothing padded
        {{320, 240}, {320, 240}},     {{320, 256}, {320, 240}},
        {{320, 200}, {320, 200}}, // no broadcast height pads to 200
        {{1920, 1100}, {1920, 1100}}, {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visiblePictureSize(c.offered), c.visible) << c.offered.width() << "x" << c.offered.height();
}

// An item that counts the clicks it gets.
class ClickCounter : public QQuickItem {
public:
    explicit ClickCounter(QQuickItem* parent)
        : QQuickItem(parent) {
        // A QQuickItem accepts no mouse button by default and would get no press without this.
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

// The window is declared last and so is destroyed first, and the surfaces inside it go before the
// controller they are tied to. The server comes first and outlives the player that reads from it.
class VideoSurfaceTest : public ::testing::Test {
protected:
    test::HttpTestServer server;
    MemoryPreferences preferences;
    std::unique_ptr<PlayerController> controller = test::makeController(preferences, Clock::system());
    QQuickWindow window;

    void SetUp() override {
        // The window is not black itself, so a black pixel in a grab comes from a surface and not
        // from an uncovered place.
        window.setColor(Qt::darkGray);
        window.resize(640, 360);
    }

    VideoSurface* surface(QRectF area) {
        // The parent given here owns the surface, so tests must not delete it.
        auto* item = new VideoSurface(window.contentItem());
        item->setPosition(area.topLeft());
        item->setSize(area.size());
        return item;
    }

    // A 4:3 film playing until its picture is known.
    void play() {
        test::serveWithRanges(server, "/movie/u/p/1.ts", test::testMedia("long.ts"));
        controller->open(QUrl(QString::fromStdString(server.url("/movie/u/p/1.ts"))), false, "Film", 0);
        // The picture and its aspect need not be known at the same moment, so both are waited for.
        // A failed ASSERT leaves play() only, not the test that called it.
        ASSERT_TRUE(waitUntil([&] {
            return !controller->view().latestFrame().image.isNull() && controller->view().sourceAspect() > 0;
        }));
    }

    QImage grab() {
        QImage image = window.grabWindow();
        // ASSERT cannot be used in a function that returns a value, so a failed grab is noted and
        // the test goes on.
        EXPECT_FALSE(image.isNull());
        // One fixed format, so that whole grabs can be compared with each other.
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
        // This is the last grab even if the wait ran out, so callers have to check the image
        // again.
        return image;
    }

    // The mask drops the alpha byte, which is not 0 in an opaque pixel.
    static bool black(const QImage& image, QPoint at) { return (image.pixel(at) & 0xffffff) == 0; }
    static bool blackArea(const QImage& image, QRect area) {
        // QRect's bottom() and right() are the last line and column inside it, hence <= in both
        // loops.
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

    // A 4:3 picture in 640x360 is 480 wide and starts at x = 80, so columns 20 and 620 lie in the
    // bars.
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

// A full-HD H.264 picture comes at its visible size, unscaled: its bottom band starts on its
// own line in the picture and in a window of the same size, and reaches the last line.
TEST_F(VideoSurfaceTest, DrawsTheVisibleAreaOfAPaddedPicture) {
    window.resize(1920, 1080);
    VideoSurface* item = surface({0, 0, 1920, 1080});
    item->setController(controller.get());
    window.show();
    test::serveWithRanges(server, "/movie/u/p/2.ts", test::testMedia("band1080.ts"));
    controller->open(QUrl(QString::fromStdString(server.url("/movie/u/p/2.ts"))), false, "Film", 0);
    ASSERT_TRUE(waitUntil([&] { return !controller->view().latestFrame().image.isNull(); }));

    const VideoView::Frame frame = controller->view().latestFrame();
    EXPECT_EQ(frame.size, QSize(1920, 1080));
    // The limits leave room for what lossy coding and the conversion to RGB do to pure colours.
    const auto red = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; };
    const auto blue = [](QRgb pixel) { return qRed(pixel) < 60 && qBlue(pixel) > 200; };
    // Lines a little off the band's edges: the chroma of 4:2:0 blurs the edge line itself.
    for (const auto& [line, wanted] : {std::pair{1056, false}, {1062, true}, {1079, true}}) {
        const QRgb pixel = frame.image.pixel(960, line);
        EXPECT_TRUE(wanted ? red(pixel) : blue(pixel))
            << "picture line " << line << ": " << std::hex << pixel;
    }

    const QImage image = grabWhen([&](const QImage& shown) { return red(shown.pixel(960, 1079)); });
    test::saveScreen(image);
    for (const auto& [line, wanted] : {std::pair{1056, false}, {1062, true}, {1079, true}}) {
        const QRgb pixel = image.pixel(960, line);
        EXPECT_TRUE(wanted ? red(pixel) : blue(pixel)) << "window line " << line << ": " << std::hex << pixel;
    }
}

TEST_F(VideoSurfaceTest, SecondSurfaceTakesTheVideoAndLeavesTheFirstBlack) {
    VideoSurface* first = surface({0, 0, 320, 360});
    first->setController(controller.get());
    window.show();
    play();
    // The first surface has to show a picture before the second is tied, or its being black later
    // would prove nothing.
    EXPECT_FALSE(blackArea(grabWhen([](const QImage& image) {
                               return !blackArea(image, {0, 0, 320, 360});
                           }),
                           {0, 0, 320, 360}));

    VideoSurface* second = surface({320, 0, 320, 360});
    second->setController(controller.get());
    // No event is handled between the call and these checks, so the video must change hosts within
    // setController() itself.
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
    // A side of 1 is not reported, so the controller keeps the size it had.
    item->setSize({1, 720});
    EXPECT_EQ(controller->surfaceSize(), QSizeF(1280, 720));
    item->setSize({1.5, 720});
    EXPECT_EQ(controller->surfaceSize(), QSizeF(1.5, 720));
    // The geometry text has whole numbers: 1.5 is rounded to 2, not cut down to 1.
    EXPECT_EQ(controller->view().cropGeometry(), QStringLiteral("2:720"));
}

TEST_F(VideoSurfaceTest, ClicksReachWhatLiesBeneath) {
    // Made before the surface, so it lies beneath it: later siblings are stacked on top.
    auto* beneath = new ClickCounter(window.contentItem());
    beneath->setSize({640, 360});
    VideoSurface* item = surface({0, 0, 640, 360});
    item->setController(controller.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(320, 180));
    // The surface is the topmost item at this point; if it took the press, the count would stay 0.
    EXPECT_EQ(beneath->presses, 1);
}

TEST_F(VideoSurfaceTest, MadeFromQml) {
    // The type must be registered before the component's import is resolved, and the context
    // property set before create(), where the controller binding looks it up.
    registerEngineQmlTypes();
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("player", controller.get());
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Ondrel.Engine 1.0\nVideoSurface { width: 400; height: 300; "
                      "controller: player }",
                      QUrl());
    // The created object has no parent, so it is owned here, and being declared after the QML
    // engine it is destroyed before it.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* item = qobject_cast<VideoSurface*>(object.get());
    ASSERT_NE(item, nullptr);
    // The item is in no window, yet it hosts the video and reports its size.
    EXPECT_TRUE(item->hostsVideo());
    EXPECT_EQ(controller->surfaceSize(), QSizeF(400, 300));
}

TEST_F(VideoSurfaceTest, SurfaceOutlivesItsController) {
    VideoSurface* item = surface({0, 0, 640, 360});
    item->setController(controller.get());
    // The reverse of the fixture's usual order: the surface lives on, and the resize that follows
    // must not reach the destroyed controller.
    controller.reset();
    item->setSize({800, 450});
    EXPECT_EQ(item->controller(), nullptr);
    EXPECT_FALSE(item->hostsVideo());
}

} // namespace
} // namespace ondrel
