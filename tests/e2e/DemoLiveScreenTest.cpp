#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"

#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <string>

// The live screen on the demo: a group's channels with their logos, a click that plays in the
// preview with the first picture inside the preview, a second click to the full window, back,
// and the guide. A picture at each step.
namespace ondrel::test {
namespace {

TEST(DemoLiveScreenTest, AChannelPlaysInThePreviewThenInTheFullWindowAndTheGuideOpens) {
    DemoApp run;
    ASSERT_TRUE(run.mediaReady()) << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;
    ASSERT_TRUE(run.app().show());
    run.window().resize(1280, 760);
    AppModel& model = run.model();
    ASSERT_TRUE(model.player()) << "libVLC could not be started";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return model.phase() == "ready" && !model.core().loadRunning() &&
                   run.trace().hasPrefix("KATALOG ");
        },
        120'000));
    QQuickItem* root = run.window().contentItem();
    auto item = [&](const QString& name) { return findItem(root, name); };
    auto click = [&](QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&run.window(), Qt::LeftButton, {}, centre.toPoint());
    };

    // The first language's channel, opened through its group.
    const demo::DemoChannel& wanted = firstLanguageChannel(run.demo().catalog());
    const std::vector<Channel>& channels = model.state().channels;
    const auto found = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) {
        return !c.isSeparator && c.name == wanted.name;
    });
    ASSERT_NE(found, channels.end()) << wanted.name;
    const Channel chosen = *found;
    model.openGroup(QString::fromStdString(chosen.grp.value_or("")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.showGroups(); }, 10'000));
    const std::vector<const Channel*>& shown = model.parts().live().visible();
    const auto at =
        std::find_if(shown.begin(), shown.end(), [&](const Channel* c) { return c->id == chosen.id; });
    ASSERT_NE(at, shown.end());
    const QString rowName = QStringLiteral("channelRow_%1").arg(at - shown.begin());
    QQuickItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = item(rowName)) != nullptr; }, 10'000));
    QTest::qWait(1000); // the logos load from the demo
    saveShot(run.window().grabWindow(), "group");

    // A click plays in the preview: the first picture lies inside the preview.
    click(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.live()->everPlayed(); }, 60'000)) << "no first picture";
    EXPECT_FALSE(model.fullscreen());
    QQuickItem* preview = item("livePreview");
    ASSERT_NE(preview, nullptr);
    const QRect previewArea = preview->mapRectToScene(preview->boundingRect()).toAlignedRect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.videoArea() == previewArea; }, 10'000))
        << "video area differs from the preview";
    bool drawn = false;
    const QImage inPreview = run.grabPicture(drawn);
    saveShot(inPreview, "preview");
    EXPECT_TRUE(drawn) << "the preview stays black; mean luma " << meanLuma(inPreview, previewArea);

    // A second click on the playing row opens the full window; back leaves it.
    click(item(rowName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.fullscreen(); }, 10'000));
    bool full = false;
    saveShot(run.grabPicture(full), "full");
    EXPECT_TRUE(full);
    model.closeFullscreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.fullscreen(); }, 10'000));

    // The guide lists the days with the running programme in view, when the channel has one.
    if (chosen.epgChannelId && !chosen.epgChannelId->empty()) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return item("guideButton") && item("guideButton")->isVisible(); }, 30'000));
        click(item("guideButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("guideColumn") != nullptr; }, 10'000));
        QTest::qWait(500);
        saveShot(run.window().grabWindow(), "guide");
    }
}

} // namespace
} // namespace ondrel::test
