#include "tests/app/live/OverlayWindow.h"

#include <QQmlProperty>
#include <gtest/gtest.h>
#include <string>

namespace ondrel::test {
namespace {

// The sessions, the model and the player as the overlay reads them, with the calls it makes
// written down; `extra` adds to the overlay's own settings.
std::string scene(const std::string& mode, const std::string& extra = {}) {
    // The mode lands inside a quoted QML string, and the extra text becomes the last lines of the
    // PlayerOverlay body. It can therefore hold a Component.onCompleted handler that changes live,
    // model or status by id once the objects exist. In catch-up the programme lasts 1709328600 -
    // 1709323200 = 5400 s, so the position of 2700 s is its middle.
    return R"QML(
  QtObject {
    id: live
    objectName: "live"
    property bool active: true
    property string mode: ")QML" +
           mode + R"QML("
    property var channel: ({id: "7", num: 7, name: "Das Erste HD", logo: "", grp: "DE | Vollprogramm"})
    property var zapNav: ({prev: {channel: {id: "6", num: 6, name: "ZDF"}, event: {title: "heute journal", startSec: 0, endSec: 0}},
                           next: {channel: {id: "8", num: 8, name: "arte"}}})
    property var seekTarget
    property var archiveEvent: mode === "archive" ? ({epgChannelId: "eins", startSec: 1709323200, endSec: 1709328600, title: "Tatort", titleNorm: "", hasArchive: true}) : undefined
    property bool archiveLoading: false
    property var archiveError
    property real position: 2700
    property var length
    property int fit: 0
    property bool archivePaused: false
    property var recent: [{id: "6", num: 6, name: "ZDF", epg: "zdf"}, {id: "8", num: 8, name: "arte"}]
    property var nowTitles: ({zdf: "heute journal"})
    property var archiveRowsCache: [
        {epgChannelId: "eins", startSec: 1709323200, endSec: 1709328600, title: "Tatort", titleNorm: "", hasArchive: true},
        {epgChannelId: "eins", startSec: 1709328600, endSec: 1709331600, title: "Tagesthemen", titleNorm: "", hasArchive: true},
        {epgChannelId: "eins", startSec: 1709409600, endSec: 1709413200, title: "Sportschau", titleNorm: "", hasArchive: true}]
    property var quality: ({level: "good", hex: "#34C759", bars: 3})
    property bool barsPill: true
    property var chips: ["hevc", "aac"]
    property bool recentPanel: false
    property bool archivePanel: false
    property bool osdVisible: false
    property var scrubs: []
    property int taps: 0
    function recentRows() { return recent }
    function openRecent() { recentPanel = recent.length > 0 }
    function clearRecentPanel() { recentPanel = false }
    function clearArchivePanel() { archivePanel = false }
    function openArchivePanel() { archivePanel = true }
    function refreshBarsPill() {}
    function tapVideo() { taps = taps + 1 }
    function archiveScrub(f) { scrubs = scrubs.concat([f]) }
    function archiveNudge(s) {}
    function archiveTogglePause() { archivePaused = !archivePaused }
    function playArchiveRow(i) {}
  }
  QtObject {
    id: model
    objectName: "model"
    property var live: live
    property var playerStatus: status
    property var vod: null
    property var playing: live.channel
    property bool isFav: true
    property var zaps: []
    property var said: []
    property int closed: 0
    function chName(c) { return c.name }
    function nowEvent(c) { return {epgChannelId: "eins", startSec: 1709323200, endSec: 1709328600, title: "Tatort: Der Fluch", titleNorm: "", hasArchive: false} }
    function nextEvent(c) { return {epgChannelId: "eins", startSec: 1709328600, endSec: 1709331600, title: "Tagesthemen", titleNorm: "", hasArchive: false} }
    function zap(s) { zaps = zaps.concat([s]) }
    function closeFullscreen() { closed = closed + 1 }
    function say(t) { said = said.concat([t]) }
    function toggleFavorite() { isFav = !isFav }
    function playRecentRow(i) {}
  }
  QtObject {
    id: status
    objectName: "status"
    property bool opening: false
    property bool failed: false
    property bool playingLive: true
    property int fit: 0
  }
  QtObject {
    id: tracks
    objectName: "tracks"
    property var audio: [{id: 1, name: "Deutsch"}, {id: 2, name: "English"}]
    property var subs: [{id: -1, name: "Disable"}, {id: 3, name: "Deutsch (SDH)"}]
    property var subtitleIds: [-1, 3]
    property int currentAudio: 1
    property int currentSub: -1
    function setAudio(id) { currentAudio = id }
    function setSub(id) { currentSub = id }
  }
  Live.PlayerOverlay {
    objectName: "overlay"
    anchors.fill: parent
    model: model
    tracks: tracks
    clickWait: 0
)QML" + extra +
           R"QML(
  }
)QML";
}

constexpr int kWidth = 960;
constexpr int kHeight = 560;
// One language for each writing direction is enough for pictures and behaviour. The long list
// below serves the fitting test, where the length of the words matters.
const std::vector<std::string> kShotLanguages{"de", "ar"};
const std::vector<std::string> kLanguages{"de", "en", "tr", "fr", "ar", "bg", "fa", "hr",
                                          "hu", "pl", "ro", "ru", "sk", "sq", "sr", "uk"};

// The object must exist in the scene, as the pointer is used without a check. A property that does
// not exist yields an invalid value, which converts to 0 or an empty list, so a misspelt name can
// look like a real zero.
QVariant read(OverlayWindow& w, const char* object, const char* property) {
    return w.object(object)->property(property);
}

// A missing item is recorded as a failure and gives the point (0, 0). The test carries on from
// there, so a later click lands in the window's corner.
QPointF centre(OverlayWindow& w, const QString& item) {
    QQuickItem* found = w.item(item);
    EXPECT_TRUE(found) << item.toStdString();
    return found ? OverlayWindow::sceneRect(*found).center() : QPointF();
}

TEST(OverlayWindowTest, LiveBandTopBarAndZapArrows) {
    for (const std::string& lang : kShotLanguages) {
        OverlayWindow w(lang, kWidth, kHeight, scene("live"));
        ASSERT_TRUE(w.item("liveBand"));
        ASSERT_TRUE(w.item("topBar"));
        EXPECT_TRUE(w.item("topItem_recent")) << "live offers the recent channels";
        EXPECT_TRUE(w.item("topItem_cc")) << "a real subtitle track";
        EXPECT_FALSE(w.item("archiveBand"));
        EXPECT_EQ(read(w, "live", "taps").toInt(), 1) << "first show taps the live session";
        w.save("OverlayWindowTest.live_" + lang);
    }
}

TEST(OverlayWindowTest, CatchUpBandAndItsClickOnTheBarCommitsOnce) {
    for (const std::string& lang : kShotLanguages) {
        OverlayWindow w(lang, kWidth, kHeight, scene("archive"));
        ASSERT_TRUE(w.item("archiveBand"));
        EXPECT_FALSE(w.item("topItem_recent"));
        // Passes both when the arrow was never created and when it exists but is hidden.
        EXPECT_FALSE(w.item("zapPrev") && w.item("zapPrev")->isVisible()) << "no zap arrows in catch-up";
        w.save("OverlayWindowTest.archive_" + lang);
        // The click below is measured from the left edge. In Arabic the bar runs from right to
        // left, so the same point would mean 0.75 and not 0.25.
        if (lang != "de") continue;
        QQuickItem* bar = w.item("fractionBar");
        ASSERT_TRUE(bar);
        const QRectF r = OverlayWindow::sceneRect(*bar);
        w.click({r.left() + r.width() * 0.25, r.center().y()});
        const QVariantList scrubs = read(w, "live", "scrubs").toList();
        // Exactly one entry: press and release together must not commit the position twice.
        ASSERT_EQ(scrubs.size(), 1);
        EXPECT_NEAR(scrubs[0].toDouble(), 0.25, 0.01);
    }
}

TEST(OverlayWindowTest, DraggingPastEitherEndCommitsZeroOrOne) {
    OverlayWindow w("de", kWidth, kHeight, scene("archive"));
    QQuickItem* bar = w.item("fractionBar");
    ASSERT_TRUE(bar);
    const QRectF r = OverlayWindow::sceneRect(*bar);
    // Both drags begin at the centre and end 200 pixels outside the bar. The committed fraction
    // must be held to the range from 0 to 1, and exactly so, hence the comparison without a
    // tolerance.
    w.drag(r.center(), {r.right() + 200, r.center().y()});
    w.drag(r.center(), {r.left() - 200, r.center().y()});
    const QVariantList scrubs = read(w, "live", "scrubs").toList();
    ASSERT_EQ(scrubs.size(), 2);
    EXPECT_EQ(scrubs[0].toDouble(), 1.0);
    EXPECT_EQ(scrubs[1].toDouble(), 0.0);
    // The bar's drag property is -1 while nobody drags; every value from 0 to 1 would be a real
    // position.
    EXPECT_EQ(bar->property("drag").toDouble(), -1) << "no drag after the release";
}

TEST(OverlayWindowTest, ASingleClickWithAPanelOpenOnlyClosesIt) {
    OverlayWindow w("de", kWidth, kHeight, scene("live"));
    QObject* overlay = w.object("overlay");
    // The panel is opened through its button, so the check that the display state learns of the
    // open panel covers the whole way from the click.
    w.click(centre(w, "topItem_recent"));
    ASSERT_EQ(overlay->property("panel").toString(), "recent");
    EXPECT_TRUE(w.osd().panelOpen());
    EXPECT_TRUE(w.osd().visible());
    w.click({100, 300}); // on the picture, left of the panel
    // With clickWait at 0 a single click takes effect while events are processed, with no real
    // waiting time; this gives it another few rounds.
    w.settle();
    EXPECT_EQ(overlay->property("panel").toString(), "");
    EXPECT_FALSE(w.osd().panelOpen());
    EXPECT_TRUE(w.osd().visible()) << "the controls were not toggled";
    // The same point as before, now with no panel open, so the click has its ordinary meaning.
    w.click({100, 300});
    w.settle();
    EXPECT_FALSE(w.osd().visible()) << "the next click toggles them";
}

TEST(OverlayWindowTest, EachPanel) {
    for (const std::string& lang : kShotLanguages) {
        for (const char* kind : {"recent", "audio", "subs", "archive", "list"}) {
            // Each panel gets a fresh window, so nothing left by the one before can influence it.
            // The archive panel is shown over a catch-up session, the others over a live one.
            OverlayWindow w(lang, kWidth, kHeight,
                            scene(std::string(kind) == "archive" ? "archive" : "live"));
            // Setting the property directly keeps this test independent of how a panel is opened
            // by the user.
            w.object("overlay")->setProperty("panel", kind);
            w.settle();
            ASSERT_TRUE(w.item("sidePanel"));
            EXPECT_TRUE(w.item("sidePanel")->isVisible()) << kind;
            EXPECT_FALSE(w.item("band")->isVisible()) << "the controls give way to the panel";
            w.save("OverlayWindowTest.panel_" + std::string(kind) + "_" + lang);
        }
    }
}

TEST(OverlayWindowTest, APlayerTrackRowSetsItsTrackAndRedraws) {
    OverlayWindow w("de", kWidth, kHeight, scene("live"));
    w.object("overlay")->setProperty("panel", "audio");
    w.save("OverlayWindowTest.panel_audio_before_pick"); // lays the list out
    // There is one row for each entry of the audio list. The second row is the track with id 2, so
    // the click moves currentAudio from 1 to 2. Before the window was drawn the rows might not
    // exist yet.
    const auto rows = w.items("panelRow");
    ASSERT_EQ(rows.size(), 2u);
    w.click(OverlayWindow::sceneRect(*rows[1]).center());
    EXPECT_EQ(read(w, "tracks", "currentAudio").toInt(), 2);
    EXPECT_EQ(w.object("overlay")->property("panel").toString(), "") << "a pick closes the panel";
}

TEST(OverlayWindowTest, CentreStates) {
    // The setup is script that runs when the overlay is complete, and shown is the object name of
    // the item that has to become visible as a result.
    struct State {
        const char* name;
        const char* setup;
        const char* shown;
    };
    const State states[] = {
        {"loading", "status.playingLive = false; status.opening = true", "playerLoading"},
        {"error", "status.playingLive = false; status.failed = true", "playerError"},
        {"archiveLoading", "live.mode = 'archive'; live.archiveLoading = true", "archiveLoading"},
        {"archiveError", "live.mode = 'archive'; live.archiveError = 'Archiv nicht verfügbar'",
         "archiveError"},
    };
    for (const std::string& lang : kShotLanguages) {
        for (const State& s : states) {
            OverlayWindow w(lang, kWidth, kHeight,
                            scene("live", std::string("Component.onCompleted: { ") + s.setup + " }"));
            // The controls start out visible, so this toggle hides them, and the message in the
            // centre must show without them.
            w.osd().toggle();
            w.settle();
            QQuickItem* shown = w.item(s.shown);
            ASSERT_TRUE(shown) << s.name;
            EXPECT_TRUE(shown->isVisible()) << s.name;
            w.save("OverlayWindowTest.centre_" + std::string(s.name) + "_" + lang);
        }
    }
}

// Here playingLive keeps its value of true while failed is set. The error state in the test above
// sets playingLive to false as well, and that is the case in which the generic text appears.
TEST(OverlayWindowTest, ALiveErrorWithASessionShowsTheCardsNotTheGenericText) {
    OverlayWindow w("de", kWidth, kHeight, scene("live", "Component.onCompleted: status.failed = true"));
    EXPECT_FALSE(w.item("playerError")->isVisible());
    EXPECT_TRUE(w.item("liveCards")->property("active").toBool());
}

TEST(OverlayWindowTest, VolumeBoxZapArrowsAndSignalPill) {
    for (const std::string& lang : kShotLanguages) {
        OverlayWindow w(lang, kWidth, kHeight, scene("live"));
        // Goes through the display state, as a volume change would, and needs no timer: the
        // indicator is there at once and stays until the timers are advanced, which this test
        // never does.
        w.osd().showVolume(40);
        w.settle();
        EXPECT_TRUE(w.item("volumeHud")->isVisible());
        w.save("OverlayWindowTest.volume_" + lang);

        w.click(centre(w, "zapPrev"));
        // One entry of -1 means one step back. Comparing the whole list also catches a click that
        // zaps twice.
        EXPECT_EQ(read(w, "model", "zaps").toList(), QVariantList{-1});
        w.save("OverlayWindowTest.zap_" + lang);

        // The controls are up at this point, so the toggle hides them; the pill is checked in that
        // state.
        w.osd().toggle();
        w.settle();
        QQuickItem* pill = w.item("signalPill");
        ASSERT_TRUE(pill);
        EXPECT_TRUE(pill->isVisible());
        w.save("OverlayWindowTest.pill_" + lang);
        // A click on the pill reaches the picture below: it toggles the controls on.
        w.click(OverlayWindow::sceneRect(*pill).center());
        w.settle();
        EXPECT_TRUE(w.osd().visible());
    }
}

TEST(OverlayWindowTest, FitCyclesWithItsToastAndRequestsThatOpenNothingAreCleared) {
    // The session's fit starts at 2, so that the click has to wrap round to 0. Starting from 0, a
    // plain increase would pass unnoticed.
    OverlayWindow w("de", kWidth, kHeight, scene("live", "Component.onCompleted: live.fit = 2"));
    w.click(centre(w, "topItem_fit"));
    EXPECT_EQ(read(w, "live", "fit").toInt(), 0) << "the session's fit moves on";
    EXPECT_EQ(read(w, "status", "fit").toInt(), 0);
    const QVariantList said = read(w, "model", "said").toList();
    // One click gives one message. Its wording depends on the language, so only its presence is
    // checked.
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said[0].toString().isEmpty());

    // None of these opens a panel here, the archive because the session is live. The request must
    // still go back to empty: the state signals only a change of value, so the same request made
    // again would otherwise go unheard.
    for (const char* request : {"archive", "audio", "nonsense"}) {
        w.osd().setPanelRequest(request);
        w.settle();
        EXPECT_EQ(w.osd().panelRequest(), "") << request;
        EXPECT_EQ(w.object("overlay")->property("panel").toString(), "") << request;
    }
    // The counterpart: after the cleared requests, one that fits the live session still opens its
    // panel.
    w.osd().setPanelRequest("recent");
    w.settle();
    EXPECT_EQ(w.object("overlay")->property("panel").toString(), "recent");
}

TEST(OverlayWindowTest, PreviewOverlay) {
    // The preview needs only a player status and a session that is not active, so it has a small
    // scene of its own without the model and the tracks.
    const std::string preview = R"QML(
  QtObject { id: status; objectName: "status"; property bool opening: true; property bool failed: false; property bool playingLive: false }
  QtObject { id: live; property bool active: false }
  Live.PreviewOverlay { objectName: "preview"; width: 480; height: 270; status: status; live: live }
)QML";
    for (const std::string& lang : kShotLanguages) {
        OverlayWindow w(lang, 480, 270, preview);
        EXPECT_TRUE(w.item("previewLoading")->isVisible());
        w.save("OverlayWindowTest.preview_loading_" + lang);
        // The status passes from opening to failed in two steps. Events are processed only after
        // both, so the views are checked in the final state.
        w.object("status")->setProperty("opening", false);
        w.object("status")->setProperty("failed", true);
        w.settle();
        EXPECT_TRUE(w.item("previewNoAnswer")->isVisible());
        EXPECT_FALSE(w.item("previewLoading")->isVisible());
        w.save("OverlayWindowTest.preview_error_" + lang);
    }
}

// Opens 16 x 2 = 32 windows, one for each language and mode. Longer words must push neither the
// bars out of the window nor the top bar into the back button.
TEST(OverlayWindowTest, EveryViewFitsTheMinimumWindowInAllLanguages) {
    for (const std::string& lang : kLanguages) {
        for (const char* mode : {"live", "archive"}) {
            OverlayWindow w(lang, kWidth, kHeight, scene(mode));
            const QRectF window(0, 0, kWidth, kHeight);
            for (const char* name : {"topBar", "backButton", "band"}) {
                QQuickItem* item = w.item(name);
                ASSERT_TRUE(item) << name;
                // The rectangle is made one pixel smaller on each side before the test, so
                // rounding in the scaled layout does not fail it: a left edge at -0.6 becomes 0.4
                // and passes, one at -2 becomes -1 and fails.
                EXPECT_TRUE(window.contains(OverlayWindow::sceneRect(*item).adjusted(1, 1, -1, -1)))
                    << lang << " " << mode << " " << name;
            }
            const QRectF bar = OverlayWindow::sceneRect(*w.item("topBar"));
            const QRectF back = OverlayWindow::sceneRect(*w.item("backButton"));
            EXPECT_FALSE(bar.intersects(back)) << lang << " " << mode;
            for (const char* text : {"liveLabel", "timePill", "total"}) {
                QQuickItem* item = w.item(text);
                // Which of these labels is on screen depends on the mode, so an absent or hidden
                // one is passed over.
                if (!item || !item->isVisible()) continue;
                EXPECT_LE(OverlayWindow::sceneRect(*item).right(), kWidth + 0.5) << lang << " " << text;
            }
        }
    }
}

// A provider's name of thousands of characters stays on its line, elided, and leaves the
// programme bar its room.
TEST(OverlayWindowTest, ALongChannelNameIsElidedInTheLiveBand) {
    // Five thousand of a wide letter cannot fit on a line of 960 pixels at any readable size.
    const std::string name(5'000, 'W');
    // The channel is replaced after the overlay has been created, so the label also has to follow
    // a change of the session.
    OverlayWindow w("de", kWidth, kHeight,
                    scene("live", "Component.onCompleted: live.channel = ({id: '7', num: 7, name: '" + name +
                                      "', logo: '', grp: 'DE'})"));
    QQuickItem* label = w.item("liveLabel");
    ASSERT_TRUE(label);
    // Eliding changes what is drawn, not the text property, so the full name must still be found
    // in it. This proves that the long name arrived; truncated then proves that it was cut on
    // screen.
    EXPECT_NE(label->property("text").toString().indexOf(QString::fromStdString(name)), -1);
    EXPECT_TRUE(label->property("truncated").toBool());
    EXPECT_LE(OverlayWindow::sceneRect(*label).right(), kWidth + 0.5);
    // The programme bar beside it keeps its room.
    EXPECT_LE(label->width(), label->parentItem()->width() - 250 + 0.5);
    w.save("OverlayWindowTest.long_name");
}

} // namespace
} // namespace ondrel::test
