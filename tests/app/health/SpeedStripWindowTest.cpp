/*
 * Loads three speed strips into one QML window and compares the scene rectangles of their parts
 * with the positions their view models report. The models are filled first and handed to the QML
 * as context objects; each strip is then measured through the same set of checks. One strip has
 * ordinary figures, one a live speed above its highest, and one a range without width. The
 * expected x positions are mirrored for a right-to-left language, so one test body serves both
 * directions.
 */
#include "HealthWindow.h"
#include "app/health/SpeedStripViewModel.h"

#include <gtest/gtest.h>

// The speed strip in a real window, in German and in Arabic.
namespace ondrel::test {
namespace {

class SpeedStripWindowTest : public ::testing::TestWithParam<std::string> {
protected:
    const std::string& lang() const { return GetParam(); }
    bool rtl() const { return HealthWindow::rightToLeft(lang()); }

    // The x of a point `fraction` along the strip from its start.
    double along(const QRectF& strip, double fraction) const {
        // A right-to-left strip starts at its right edge, so the distance is taken off from there.
        // For a strip from x 100 to 820, fraction 0.25 is 180 along: x 280 left to right, x 640
        // right to left.
        return rtl() ? strip.right() - fraction * strip.width() : strip.left() + fraction * strip.width();
    }
};

TEST_P(SpeedStripWindowTest, PlacesTheFigureAmongTheUsualSpeeds) {
    // The QML gets plain pointers to these models, so they are declared before the window and
    // outlive it.
    SpeedStripViewModel usual;
    usual.setStats({.min = 8.4, .max = 96.2, .p25 = 38.5, .p50 = 52.25, .p75 = 61});
    usual.setLive(23.7);
    SpeedStripViewModel above;
    // Live 80 lies past max 48, so the marker belongs at the end. The median is at (14.5 - 12) /
    // 36, about 0.07, which the label's centre may not follow below 0.32.
    above.setStats({.min = 12, .max = 48, .p25 = 14, .p50 = 14.5, .p75 = 15});
    above.setLive(80);
    SpeedStripViewModel flat;
    flat.setStats({.min = 20, .max = 20, .p25 = 20, .p50 = 20, .p75 = 20});
    flat.setLive(5);
    for (SpeedStripViewModel* model : {&usual, &above, &flat})
        model->setLang(QString::fromStdString(lang()));

    HealthWindow window(lang(), 900, 560, R"(
        Rectangle {
            x: 30; y: 30; width: parent.width - 60; height: parent.height - 60
            radius: 18
            color: theme.card
            Column {
                anchors.centerIn: parent
                spacing: 40
                SpeedStripView { objectName: "usual"; strip: usualStrip }
                SpeedStripView { objectName: "above"; strip: aboveStrip }
                SpeedStripView { objectName: "flat"; strip: flatStrip }
            }
        })",
                        {{"usualStrip", QVariant::fromValue<QObject*>(&usual)},
                         {"aboveStrip", QVariant::fromValue<QObject*>(&above)},
                         {"flatStrip", QVariant::fromValue<QObject*>(&flat)}});
    window.save("speed-strip-" + lang());

    // The three strips use the same object names for their parts, so a part is told apart by its
    // view, which must be exactly two parents up. A part that is not found records a failure and
    // gives an empty rectangle, so the remaining checks still run.
    const auto child = [&](QQuickItem* view, const char* name) -> QRectF {
        for (QQuickItem* candidate : window.items(name))
            if (candidate->parentItem()->parentItem() == view) return HealthWindow::sceneRect(*candidate);
        ADD_FAILURE() << name;
        return {};
    };

    for (const auto& [name, model] : {std::pair{"usual", &usual}, {"above", &above}, {"flat", &flat}}) {
        SCOPED_TRACE(name);
        QQuickItem* view = window.item(name);
        ASSERT_TRUE(view);
        const QRectF frame = HealthWindow::sceneRect(*view);
        EXPECT_EQ(frame.size(), QSizeF(720, 100));
        const QRectF track = child(view, "track");
        EXPECT_EQ(track.width(), 720);
        EXPECT_EQ(track.height(), 18);
        EXPECT_NEAR(child(view, "markerRing").center().x(), along(track, model->marker()), 0.01);
        EXPECT_NEAR(child(view, "marker").center().x(), along(track, model->marker()), 0.01);
        EXPECT_NEAR(child(view, "medianTick").center().x(), along(track, model->median()), 0.01);
        const QRectF band = child(view, "band");
        EXPECT_GE(band.width(), 6);
        // Only the start edge is compared. On the flat strip bandStart() and bandEnd() are both
        // 0.5 while the band is still 6 wide, so its far edge does not lie at bandEnd().
        EXPECT_NEAR(rtl() ? band.right() : band.left(), along(track, model->bandStart()), 0.01);
        EXPECT_NEAR(child(view, "usualLabel").center().x(), along(track, model->usualCentre()), 0.01);
        const QRectF lowest = child(view, "minLabel");
        EXPECT_NEAR(rtl() ? lowest.right() : lowest.left(), rtl() ? track.right() : track.left(), 0.01)
            << "the lowest figure stands at the strip's start";
    }
    EXPECT_NEAR(child(window.item("above"), "marker").center().x(),
                along(child(window.item("above"), "track"), 1), 0.01)
        << "a figure above the highest sits at the end";
    // The flat range gives the band no width of its own, so the minimum of 6 is exactly what
    // shows.
    EXPECT_EQ(child(window.item("flat"), "band").width(), 6);
    EXPECT_EQ(child(window.item("above"), "usualLabel").center().x(),
              along(child(window.item("above"), "track"), 0.32));
}

INSTANTIATE_TEST_SUITE_P(Languages, SpeedStripWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
