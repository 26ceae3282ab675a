#include "tests/app/live/OverlayWindow.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/qt/PngBody.h"

#include <QQuickItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace ondrel::test {
namespace {

// The overlay over a provider that names its channels, programmes, tracks and films with a
// picture tag, in both writing directions. Drawn as rich text, the tag would make the overlay
// fetch the picture. Every such text is drawn literally and
// nothing is fetched. A rich text of the test's own, drawn beside it, fetches its picture: once
// that request has come, any fetch of the provider's would have come with it.
constexpr int kWidth = 960;
constexpr int kHeight = 560;

QRectF rectOf(OverlayWindow& w, const char* name) {
    QQuickItem* item = w.item(QString::fromLatin1(name));
    EXPECT_TRUE(item) << name;
    return item ? OverlayWindow::sceneRect(*item) : QRectF();
}

class OverlayProviderTest : public ::testing::Test {
protected:
    OverlayProviderTest() {
        server.serve("/x.png", TestResponse::text("", 404));
        TestResponse picture = TestResponse::text(pngBody(4, 4));
        picture.headers = {{"Content-Type", "image/png"}};
        server.serve("/control.png", picture);
    }
    // Each scene's addresses are its own: the pictures Qt Quick has fetched once it keeps.
    std::string markup() const {
        return "<img src=\\\"" + server.url("/x.png?scene=" + std::to_string(scene)) + "\\\">";
    }
    std::string control() const {
        return "  Text { textFormat: Text.RichText; text: \"<img src=\\\"" +
               server.url("/control.png?scene=" + std::to_string(scene)) + "\\\">\" }\n";
    }

    // The overlay over a live or catch-up session whose every provider text is the markup.
    std::string overlay(const std::string& mode) {
        ++scene;
        const std::string m = "\"" + markup() + "\"";
        return R"QML(
  QtObject {
    id: live
    objectName: "live"
    property bool active: true
    property string mode: ")QML" +
               mode + R"QML("
    property var channel: ({id: "7", num: 7, name: )QML" +
               m +
               R"QML(, logo: "", grp: "DE"})
    property var zapNav: ({prev: {channel: {id: "6", num: 6, name: )QML" +
               m + R"QML(}, event: {title: )QML" + m + R"QML(, startSec: 0, endSec: 0}},
                           next: {channel: {id: "8", num: 8, name: )QML" +
               m + R"QML(}}})
    property var seekTarget: 1350
    property var archiveEvent: mode === "archive" ? archiveRowsCache[0] : undefined
    property bool archiveLoading: false
    property var archiveError
    property real position: 0
    property var length
    property int fit: 0
    property bool archivePaused: false
    property var recent: [{id: "6", num: 6, name: )QML" +
               m + R"QML(, epg: "zdf"}, {id: "8", num: 8, name: "arte"}]
    property var nowTitles: ({zdf: )QML" +
               m + R"QML(})
    property var archiveRowsCache: [{epgChannelId: "eins", startSec: 1709323200, endSec: 1709328600, title: )QML" +
               m + R"QML(, titleNorm: "", hasArchive: true}]
    property var quality: ({level: "good", hex: "#34C759", bars: 3})
    property bool barsPill: true
    property var chips: []
    property bool recentPanel: false
    property bool archivePanel: false
    property bool osdVisible: false
    function recentRows() { return recent }
    function openRecent() {}
    function clearRecentPanel() { recentPanel = false }
    function clearArchivePanel() { archivePanel = false }
    function openArchivePanel() { archivePanel = true }
    function refreshBarsPill() {}
    function tapVideo() {}
    property var scrubs: []
    function archiveScrub(f) { scrubs = scrubs.concat([f]) }
    function archiveNudge(s) {}
    function archiveTogglePause() {}
    function playArchiveRow(i) {}
  }
  QtObject {
    id: model
    property var live: live
    property var playerStatus: status
    property var vod: null
    property var playing: live.channel
    property bool isFav: false
    function chName(c) { return c.name }
    function nowEvent(c) { return live.archiveRowsCache[0] }
    function nextEvent(c) { return live.archiveRowsCache[0] }
    function zap(s) {}
    function closeFullscreen() {}
    function say(t) {}
    function toggleFavorite() {}
    function playRecentRow(i) {}
  }
  QtObject {
    id: status
    property bool opening: false
    property bool failed: false
    property bool playingLive: true
    property int fit: 0
  }
  QtObject {
    id: tracks
    property var audio: [{id: 1, name: )QML" +
               m + R"QML(}, {id: 2, name: "English"}]
    property var subs: [{id: -1, name: "Disable"}, {id: 3, name: )QML" +
               m + R"QML(}]
    property var subtitleIds: [-1, 3]
    property int currentAudio: 1
    property int currentSub: 3
    function setAudio(id) {}
    function setSub(id) {}
  }
  Live.PlayerOverlay {
    objectName: "overlay"
    anchors.fill: parent
    model: model
    tracks: tracks
    clickWait: 0
  }
)QML" + control();
    }

    // The film band over a film session whose title and series name are the markup.
    std::string filmBand() {
        ++scene;
        const std::string m = "\"" + markup() + "\"";
        return R"QML(
  QtObject {
    id: vod
    property string title: )QML" +
               m + R"QML(
    property string subtitleText: )QML" +
               m + R"QML(
    property string poster: ""
    property var techChips: []
    property bool isSeries: true
    property bool hasPrevious: true
    property bool hasNext: true
    property bool paused: false
    property real position: 10
    property real duration: 100
    function clock(seconds) { return "00:00:10" }
    function step(d) {}
    function nudge(s) {}
    function togglePause() {}
    function scrub(f) {}
  }
  Item {
    y: 300
    width: parent.width
    height: 232
    property var session: vod
    Live.VodBand { anchors.fill: parent }
  }
)QML" + control();
    }

    // The visible texts that hold the markup; each is drawn as plain text.
    int literalTexts(OverlayWindow& w, const std::string& what) {
        int shown = 0;
        const QString literal = QString::fromStdString(markup()).replace("\\\"", "\"");
        const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->inherits("QQuickText") && item->property("textFormat").toInt() != Qt::RichText &&
                item->property("text").toString().contains(literal)) {
                EXPECT_EQ(item->property("textFormat").toInt(), Qt::PlainText)
                    << what << ": " << item->property("text").toString().toStdString();
                ++shown;
            }
            for (QQuickItem* child : item->childItems())
                visit(child);
        };
        visit(w.window().contentItem());
        return shown;
    }
    // Waits for the provider's texts on screen and the control's fetch, then finds no fetch of
    // the provider's picture.
    void expectDrawnLiterally(OverlayWindow& w, const std::string& what, int texts) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return literalTexts(w, what) >= texts; }, 30'000))
            << what << ": " << literalTexts(w, what) << " provider texts on screen";
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/control.png") > 0; }, 30'000))
            << what << ": the test's own rich text fetched nothing";
        EXPECT_EQ(server.requestCount("/x.png"), 0u) << what;
    }

    HttpTestServer server;
    int scene = 0;
};

TEST_F(OverlayProviderTest, TheOverlaysBandsZapArrowsAndPanelsDrawProviderTextLiterally) {
    struct Case {
        const char* mode;
        const char* panel;
        int texts; // the provider's texts on screen
    };
    // Live: the band's title, channel and next programme, both arrows' names and the one
    // arrow's programme; catch-up: the band's title; the recent panel: the name and its
    // programme; the others: the row's label.
    for (const Case& c : {Case{"live", "", 6}, Case{"archive", "", 1}, Case{"live", "recent", 2},
                          Case{"archive", "archive", 1}, Case{"live", "audio", 1}, Case{"live", "subs", 1}}) {
        const std::string what = std::string(c.mode) + " " + c.panel;
        server.clearLog();
        OverlayWindow w("de", kWidth, kHeight, overlay(c.mode));
        if (*c.panel) w.object("overlay")->setProperty("panel", c.panel);
        w.settle();
        expectDrawnLiterally(w, what, c.texts);
        if (std::string(c.mode) == "live" && !*c.panel) {
            ASSERT_TRUE(w.item("zapPrev"));
            EXPECT_TRUE(w.item("zapPrev")->isVisible()) << "the zap arrows are part of the check";
        }
        w.save("OverlayProviderTest.overlay_" + std::string(c.mode) + (*c.panel ? "_" : "") + c.panel);
    }
}

TEST_F(OverlayProviderTest, TheFilmBandDrawsProviderTextLiterally) {
    OverlayWindow w("de", 1920, 1080, filmBand());
    expectDrawnLiterally(w, "film band", 2);
    w.save("OverlayProviderTest.filmBand");
}

// The chosen row's long label is cut before the check mark with a gap, at the leading side of
// the mark in either direction.
TEST_F(OverlayProviderTest, AChosenRowsLongLabelKeepsAGapToItsCheckMark) {
    for (const std::string lang : {"de", "ar"}) {
        OverlayWindow w(lang, kWidth, kHeight, overlay("live"));
        w.object("overlay")->setProperty("panel", "audio");
        w.settle();
        QQuickItem* tick = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (tick = w.item("panelTick")) != nullptr && tick->isVisible(); }, 30'000))
            << lang;
        QQuickItem* texts = tick->parentItem()->findChild<QQuickItem*>("panelRowTexts");
        ASSERT_TRUE(texts) << lang;
        const QRectF label = OverlayWindow::sceneRect(*texts);
        const QRectF mark = OverlayWindow::sceneRect(*tick);
        const double gap =
            OverlayWindow::rightToLeft(lang) ? label.left() - mark.right() : mark.left() - label.right();
        // In the window's pixels: the overlay draws its design units scaled down.
        EXPECT_GE(gap, 16 * mark.width() / 30 - 0.5) << lang;
        w.save("OverlayProviderTest.panelTick_" + lang);
    }
}

// Right to left the catch-up band runs from right to left throughout: the elapsed time at the
// right, the bar filling from the right, a click measured from the right, the back button at
// the right; left to right the other way round.
TEST_F(OverlayProviderTest, TheCatchUpBandRunsOneWayInEitherWritingDirection) {
    for (const std::string lang : {"de", "ar"}) {
        const bool mirrored = OverlayWindow::rightToLeft(lang);
        OverlayWindow w(lang, kWidth, kHeight, overlay("archive"));
        const QRectF track = rectOf(w, "track");
        const QRectF fill = rectOf(w, "fill");
        const QRectF elapsed = rectOf(w, "elapsed");
        const QRectF total = rectOf(w, "total");
        const QRectF back = rectOf(w, "archiveBack");
        const QRectF forward = rectOf(w, "archiveForward");
        EXPECT_NEAR(fill.width(), track.width() / 4, 1) << lang << ": a quarter played";
        if (mirrored) {
            EXPECT_NEAR(fill.right(), track.right(), 0.5) << lang;
            EXPECT_GT(elapsed.left(), track.right()) << lang;
            EXPECT_LT(total.right(), track.left()) << lang;
            EXPECT_GT(back.left(), forward.right()) << lang;
        } else {
            EXPECT_NEAR(fill.left(), track.left(), 0.5) << lang;
            EXPECT_LT(elapsed.right(), track.left()) << lang;
            EXPECT_GT(total.left(), track.right()) << lang;
            EXPECT_LT(back.right(), forward.left()) << lang;
        }
        const QRectF bar = rectOf(w, "fractionBar");
        w.click({mirrored ? bar.right() - bar.width() * 0.25 : bar.left() + bar.width() * 0.25,
                 bar.center().y()});
        const QVariantList scrubs = w.object("live")->property("scrubs").toList();
        ASSERT_EQ(scrubs.size(), 1) << lang;
        EXPECT_NEAR(scrubs[0].toDouble(), 0.25, 0.01) << lang;
        w.save("OverlayProviderTest.catchUp_" + lang);
    }
}

} // namespace
} // namespace ondrel::test
