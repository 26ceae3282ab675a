/*
 * Checks how a window's size becomes design units, and that the QML host applies the result. The
 * first test feeds sizes straight to Canvas::win; the fixture's tests load a host in a 960 x 560
 * window and read the size, scale and visibility of its inner frame, which is measured in units
 * while the host keeps window pixels.
 */
#include "app/look/Canvas.h"

#include "tests/support/qt/ScreenShot.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace ondrel::test {
namespace {

TEST(CanvasTest, DesignUnitsOfAWindow) {
    struct Row {
        double width, height;
        double unit;
        int w, h;
        bool drawable;
    };
    // The rows agree with a unit of sqrt(shorter side / 1260), held at 4/7 or above: 1080 gives
    // 0.9258, and 411.43 is where the two meet. Width and height are divided by it and rounded,
    // 1920 / 0.9258 = 2073.8 to 2074. The last row is tall enough but 175 units wide, so either
    // side can rule drawing out.
    const Row rows[] = {
        {800, 400, 4.0 / 7, 1400, 700, true},
        {1920, 1080, 0.9258200997725514, 2074, 1167, true},
        {960, 560, 2.0 / 3, 1440, 840, true},
        {400, 160, 4.0 / 7, 700, 280, false},
        {411.42857142857144, 411.42857142857144, 4.0 / 7, 720, 720, true},
        {100, 1000, 4.0 / 7, 175, 1750, false},
    };
    for (const Row& row : rows) {
        const Canvas canvas = Canvas::win(row.width, row.height);
        EXPECT_NEAR(canvas.unit, row.unit, 1e-12) << row.width << "x" << row.height;
        EXPECT_EQ(canvas.w, row.w) << row.width << "x" << row.height;
        EXPECT_EQ(canvas.h, row.h) << row.width << "x" << row.height;
        EXPECT_EQ(canvas.drawable(), row.drawable) << row.width << "x" << row.height;
    }
}

// The host lays its content out in design units and scales it to the window.
class CanvasHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before create(), which evaluates the bindings that may name it.
        engine.rootContext()->setContextProperty("design", &design);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import "qrc:/qt/qml/Ondrel/common"
            Window {
                width: 960; height: 560; visible: true; color: "#161C24"
                CanvasHost {
                    objectName: "host"
                    anchors.fill: parent
                    Rectangle {
                        objectName: "content"
                        x: 40; y: 40; width: parent.width - 80; height: parent.height - 80
                        color: "#4A90D9"
                        Text { x: 40; y: 40; text: "1440 x 840 units"; font.pixelSize: 60; color: "white" }
                    }
                }
            }
        )",
                          QUrl());
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(root.get());
        ASSERT_TRUE(window);
        host = root->findChild<QQuickItem*>("host");
        frame = root->findChild<QQuickItem*>("canvasFrame");
        ASSERT_TRUE(host && frame);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    QGuiApplication& app = offscreenApp();
    QQmlEngine engine;
    CanvasMeasure design;
    // Declared after the engine and design, so the window goes first, while both still live. The
    // raw pointers below point into this tree and own nothing.
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
    QQuickItem* host = nullptr;
    QQuickItem* frame = nullptr;
};

TEST_F(CanvasHostTest, TheSmallestWindowHolds1440By840Units) {
    EXPECT_EQ(frame->width(), 1440);
    EXPECT_EQ(frame->height(), 840);
    EXPECT_NEAR(frame->scale(), 2.0 / 3, 1e-9);
    EXPECT_TRUE(frame->isVisible());
    saveShot(window->grabWindow());
}

TEST_F(CanvasHostTest, UnderThreeHundredUnitsNothingIsDrawn) {
    window->resize(400, 160);
    // A resize reaches the host through the event loop, hence the wait. The height is then 160 /
    // (4/7) = 280 units, and the frame hides.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->height() == 160; }, 5'000));
    EXPECT_EQ(frame->height(), 280);
    EXPECT_FALSE(frame->isVisible());
}

} // namespace
} // namespace ondrel::test
