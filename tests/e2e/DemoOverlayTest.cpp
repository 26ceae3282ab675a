#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"
#include "core/guide/EpgStore.h"
#include "core/session/live/Archive.h"
#include "core/session/overlay/OverlayBar.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"
#include "tools/demo/DemoFaults.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a person sees of the full-window player's overlay in the running program: the real
// window, the real model and the real QML over the demo, asserted by the visual item tree.
namespace ondrel::test {
namespace {

// The item of that name anywhere in the window; none when it is not made.
QQuickItem* itemNamed(QQuickWindow& window, const QString& name) {
    return findItem(window.contentItem(), name);
}

// Whether a person can see the item: visible with its parents, not faded out, not empty.
bool seen(const QQuickItem* item) {
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
    for (const QQuickItem* at = item; at; at = at->parentItem())
        if (at->opacity() < 0.05) return false;
    return true;
}

bool seen(QQuickWindow& window, const QString& name) {
    return seen(itemNamed(window, name));
}

// Why a person does not see the item, for a failed wait.
std::string unseen(QQuickWindow& window, const QString& name) {
    const QQuickItem* item = itemNamed(window, name);
    if (!item) return name.toStdString() + " is not made";
    std::string out = name.toStdString() + ":";
    for (const QQuickItem* at = item; at; at = at->parentItem())
        out += " " + at->objectName().toStdString() + "(" + at->metaObject()->className() +
               (at->isVisible() ? "" : " hidden") + " opacity " + std::to_string(at->opacity()) + " " +
               std::to_string(int(at->width())) + "x" + std::to_string(int(at->height())) + ")";
    return out;
}

// Brings the controls up, as a mouse move over the picture does.
void pokeControls(QQuickWindow& window) {
    QObject* osd = qmlEngine(window.contentItem())->rootContext()->contextProperty("osd").value<QObject*>();
    ASSERT_TRUE(osd);
    QMetaObject::invokeMethod(osd, "poke");
}

// The text of a Text item; empty when there is none.
std::string textOf(QQuickWindow& window, const QString& name) {
    const QQuickItem* item = itemNamed(window, name);
    return item ? item->property("text").toString().toStdString() : std::string();
}

// The run's last trace lines, for a failed wait.
std::string lastLines(TraceCapture& trace, size_t count = 40) {
    const std::vector<std::string> lines = trace.lines();
    std::string out;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        out += lines[i].substr(0, 300) + "\n";
    return out;
}

struct Language {
    const char* code;
};

class DemoOverlayTest : public ::testing::TestWithParam<Language> {};

TEST_P(DemoOverlayTest, TheLiveOverlayShowsItsTopBarZapArrowsAndThenTheSignalPill) {
    DemoApp run({}, {GetParam().code});
    std::string why;
    const std::optional<Channel> found = run.readyWithFirstLanguageChannel(why);
    ASSERT_TRUE(found) << why;
    AppModel& model = run.model();
    QQuickWindow& window = run.window();
    model.parts().playback().play(*found);
    model.setFullscreen(true);
    LiveSessionObject& live = *model.live();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.everPlayed(); }, 60'000)) << "no picture within a minute";
    pokeControls(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen(window, "topBar"); }, 10'000)) << unseen(window, "topBar");

    // Every item the live bar offers, not only the two that need no player.
    const std::vector<OverlayBar::Item> wanted =
        OverlayBar::items({.playerLive = true, .channelFav = model.isFav()});
    ASSERT_GT(wanted.size(), 2u);
    for (const OverlayBar::Item& item : wanted)
        EXPECT_TRUE(seen(window, QString::fromStdString("topItem_" + item.id))) << item.id;
    EXPECT_TRUE(seen(window, "zapPrev")) << unseen(window, "zapPrev");
    EXPECT_TRUE(seen(window, "zapNext")) << unseen(window, "zapNext");
    EXPECT_FALSE(textOf(window, "liveTitle").empty()) << "the live band names no programme";
    saveShot(window.grabWindow(), GetParam().code);

    // The fit item answers without a script error (the guard fails the test on one).
    QQuickItem* fit = itemNamed(window, "topItem_fit");
    ASSERT_TRUE(fit);
    const QPointF centre = fit->mapToScene(QPointF(fit->width() / 2, fit->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_FALSE(model.toast().isEmpty()) << "the fit mode was not said";

    // Once the controls fade, the signal pill stands in for them.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !seen(window, "topBar") && seen(window, "signalPill"); }, 60'000))
        << "no signal pill after the controls faded";
    saveShot(window.grabWindow(), std::string(GetParam().code) + "_pill");
    model.endPlayback();
}

TEST_P(DemoOverlayTest, ARefusedChannelShowsTheConnectCardThenTheNoAnswerCard) {
    DemoApp run({}, {GetParam().code});
    std::string why;
    const std::optional<Channel> found = run.readyWithFirstLanguageChannel(why);
    ASSERT_TRUE(found) << why;
    run.demo().faults().set(firstLanguageChannel(run.demo().catalog()).streamId,
                            demo::DemoFaults::Kind::forbidden);
    AppModel& model = run.model();
    QQuickWindow& window = run.window();
    model.parts().playback().play(*found);
    model.setFullscreen(true);

    // While the session retries, the connect card names the channel and what it does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen(window, "connectCard"); }, 60'000))
        << unseen(window, "connectCard") << "\n"
        << lastLines(run.trace());
    EXPECT_FALSE(textOf(window, "connectSentence").empty());
    saveShot(window.grabWindow(), std::string(GetParam().code) + "_connect");

    // After the last retry (its back-off grows to a minute), the no-answer card with its action.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen(window, "noAnswerCard"); }, 240'000))
        << unseen(window, "noAnswerCard") << "\n"
        << lastLines(run.trace());
    EXPECT_FALSE(seen(window, "connectCard"));
    EXPECT_FALSE(textOf(window, "noAnswerTitle").empty());
    EXPECT_FALSE(textOf(window, "noAnswerButtonText").empty());
    saveShot(window.grabWindow(), GetParam().code);
    model.endPlayback();
}

TEST_P(DemoOverlayTest, TheCatchUpBandNamesItsProgrammeWithItsClocks) {
    DemoApp run({}, {GetParam().code});
    ASSERT_TRUE(run.mediaReady()) << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;
    ASSERT_TRUE(run.app().show());
    AppModel& model = run.model();
    ASSERT_TRUE(model.player()) << "libVLC could not be started";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run.trace().hasPrefix("EPG sonuc=") || model.phase() == "failed"; }, 120'000));
    const std::optional<std::pair<Channel, EpgEvent>> chosen = run.replayable();
    ASSERT_TRUE(chosen) << "the demo guide has no replayable programme";
    QQuickWindow& window = run.window();
    LiveSessionObject& live = *model.live();
    model.parts().playback().playCatchUp(chosen->first, chosen->second);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return live.mode() == "archive" && !live.archiveLoading() && model.player()->hasMedia() &&
                   !model.player()->view().latestFrame().image.isNull();
        },
        60'000))
        << "no catch-up picture within a minute; mode " << live.mode().toStdString();
    pokeControls(window);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return seen(window, "archiveBand") && textOf(window, "elapsed").find(':') != std::string::npos;
        },
        10'000))
        << unseen(window, "archiveBand") << "; elapsed \"" << textOf(window, "elapsed") << "\"";
    EXPECT_EQ(textOf(window, "archiveTitle"), chosen->second.title);
    EXPECT_TRUE(seen(window, "timePill"));
    EXPECT_NE(textOf(window, "total").find(':'), std::string::npos);
    EXPECT_FALSE(seen(window, "zapPrev")) << "catch-up has no zap arrows";
    saveShot(window.grabWindow(), GetParam().code);
    model.closeFullscreen();
    model.endPlayback();
}

INSTANTIATE_TEST_SUITE_P(Languages, DemoOverlayTest, ::testing::Values(Language{"de"}, Language{"ar"}),
                         [](const auto& info) { return std::string(info.param.code); });

} // namespace
} // namespace ondrel::test
