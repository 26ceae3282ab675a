/*
 * Drives the film band in a 1920 x 1080 window and checks what it shows and which session calls
 * its buttons make. scene() writes a QML session that logs its calls, the window loads it beside
 * the band, and the tests find items by name, click their centres and read the log back through
 * calls(). Each window gets a session of its own, so the log starts empty.
 */
#include "tests/app/live/OverlayWindow.h"

#include <QQmlProperty>
#include <gtest/gtest.h>
#include <string>

namespace ondrel::test {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A film session as the band reads it, with the calls the band makes written down, in the
// strip's slot at the bottom of the player.
std::string scene(bool series, bool first) {
    const std::string s = series ? "true" : "false";
    // The slot runs from y 828 (1080 - 272 + 20) to 1060, and the backdrop, 20 units larger on
    // each side, reaches the bottom edge at 1080. clock() turns position 1800 into 00:30:00.
    // note() assigns a new array instead of pushing, since a change inside the array would signal
    // nothing.
    return R"QML(
  QtObject {
    id: vod
    objectName: "vod"
    property string title: )QML" +
           std::string(series ? "\"S01E02  |  L\u00fcgen\"" : "\"Der Film\"") + R"QML(
    property string subtitleText: )QML" +
           std::string(series ? "\"Dark\"" : "\"\"") + R"QML(
    property string poster: ""
    property var techChips: ["1080p", "H264", "AAC"]
    property bool isSeries: )QML" +
           s + R"QML(
    property bool hasPrevious: )QML" +
           std::string(first ? "false" : "true") + R"QML(
    property bool hasNext: true
    property bool paused: false
    property real position: 1800
    property real duration: 3600
    property var calls: []
    function note(call) { calls = calls.concat([call]) }
    function clock(seconds) {
        const t = Math.max(0, Math.floor(seconds))
        const two = n => (n < 10 ? "0" : "") + n
        return two(Math.floor(t / 3600)) + ":" + two(Math.floor(t / 60) % 60) + ":" + two(t % 60)
    }
    function step(d) { note("step " + d) }
    function nudge(s) { note("nudge " + s) }
    function togglePause() { note("pause") }
    function scrub(f) { note("scrub") }
  }
  Item {
    x: 36
    y: )QML" +
           std::to_string(kHeight - 272 + 20) + R"QML(
    width: )QML" +
           std::to_string(kWidth - 72) + R"QML(
    height: 232
    property var session: vod
    Rectangle { anchors.fill: parent; anchors.margins: -20; color: Qt.rgba(0, 0, 0, 0.8) }
    Live.VodBand { anchors.fill: parent }
  }
)QML";
}

QStringList calls(OverlayWindow& w) {
    return QQmlProperty::read(w.object("vod"), "calls").toStringList();
}

TEST(VodBandTest, AnEpisodeShowsTheSeriesAndBothEpisodeButtons) {
    for (const std::string lang : {"de", "ar"}) {
        OverlayWindow w(lang, kWidth, kHeight, scene(true, true));
        QQuickItem* previous = w.item("vodPrevious");
        QQuickItem* next = w.item("vodNext");
        ASSERT_TRUE(previous && next);
        EXPECT_TRUE(previous->isVisible());
        EXPECT_FALSE(previous->property("active").toBool());
        EXPECT_TRUE(next->property("active").toBool());
        ASSERT_TRUE(w.item("vodSubtitle"));
        EXPECT_TRUE(w.item("vodSubtitle")->isVisible());
        EXPECT_EQ(w.item("vodElapsed")->property("text").toString(), "00:30:00");
        EXPECT_EQ(w.item("vodTotal")->property("text").toString(), "01:00:00");
        w.save("VodBand_episode_" + lang);

        // The first episode has no previous one: that button stays visible but inactive, and its
        // click must leave no entry. With both clicks made, a log of just "step 1" proves it.
        w.click(OverlayWindow::sceneRect(*previous).center());
        w.click(OverlayWindow::sceneRect(*next).center());
        EXPECT_EQ(calls(w), QStringList{"step 1"}) << lang;
    }
}

// hasNext is true for the film as well, so the hidden next button shows that having something to
// step to is not enough to make it visible.
TEST(VodBandTest, AFilmHasOnlyTheSeekAndPauseButtons) {
    OverlayWindow w("de", kWidth, kHeight, scene(false, true));
    EXPECT_FALSE(w.item("vodPrevious")->isVisible());
    EXPECT_FALSE(w.item("vodNext")->isVisible());
    EXPECT_FALSE(w.item("vodSubtitle")->isVisible());
    EXPECT_EQ(w.item("vodTitle")->property("text").toString(), "Der Film");
    w.click(OverlayWindow::sceneRect(*w.item("vodPause")).center());
    EXPECT_EQ(calls(w), QStringList{"pause"});
    w.save("VodBand_film_de");
}

} // namespace
} // namespace ondrel::test
