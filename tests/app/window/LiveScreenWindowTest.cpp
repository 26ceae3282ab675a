#include "app/model/LiveScreen.h"
#include "core/lists/order/FavKey.h"
#include "tests/app/window/ShellWindow.h"

#include <QQuickItem>
#include <QTest>

// The live screen in the real program over a catalog and a guide that a loopback Xtream server
// delivers: groups, channels, the preview with the video at its place, the card, the guide by
// day, a menu and a prompt, in German and in Arabic (mirrored). Pictures go to build/screens/.
namespace ondrel::test {
namespace {

class LiveScreenWindowTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string shot(const std::string& step) const {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return "LiveScreenWindowTest." + name.substr(0, name.find('/')) + "_" + GetParam() + "_" + step;
    }
};

void click(ShellWindow& w, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(&w.window(), button, {}, centreOf(item).toPoint());
}

QRectF inShell(ShellWindow& w, QQuickItem* item) {
    return item->mapRectToItem(w.item("shell"), QRectF(0, 0, item->width(), item->height()));
}

// The first visible item of that name: list entries that do not run now hide their badge.
QQuickItem* visibleItem(QQuickItem* root, const char* name) {
    if (!root) return nullptr;
    if (root->objectName() == QLatin1String(name) && root->isVisible()) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = visibleItem(child, name)) return found;
    return nullptr;
}

void expectNear(const QRectF& seen, const QRectF& expected, const char* what) {
    EXPECT_NEAR(seen.x(), expected.x(), 0.5) << what;
    EXPECT_NEAR(seen.y(), expected.y(), 0.5) << what;
    EXPECT_NEAR(seen.width(), expected.width(), 0.5) << what;
    EXPECT_NEAR(seen.height(), expected.height(), 0.5) << what;
}

// The live screen once the catalog is loaded; none when the program never got there.
LiveScreen* readyScreen(ShellWindow& live) {
    if (!live.shown ||
        !live.waitFor([&] { return live.model().phase() == "ready" && !live.model().core().loadRunning(); }))
        return nullptr;
    QQuickItem* view = live.item("liveView");
    return view ? view->findChild<LiveScreen*>("liveScreen") : nullptr;
}

TEST_P(LiveScreenWindowTest, GroupsChannelsPreviewCardAndGuide) {
    ShellWindow live(GetParam(), XtreamServer::Mode::serve);
    ASSERT_TRUE(live.shown);
    live.server->setXmltv(guideAroundNow());
    ASSERT_TRUE(
        live.waitFor([&] { return live.model().phase() == "ready" && !live.model().core().loadRunning(); }));
    ASSERT_NE(live.item("liveView"), nullptr);
    const bool mirrored = std::string(GetParam()) == "ar";

    // The list column lies at the leading edge beside the rail, the preview beyond it.
    QQuickItem* list = live.item("listColumn");
    QQuickItem* preview = live.item("livePreview");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(preview, nullptr);
    if (mirrored) {
        EXPECT_GT(inShell(live, list).x(), inShell(live, preview).x());
    } else {
        EXPECT_LT(inShell(live, list).x(), inShell(live, preview).x());
    }

    // The header switches to the group list; a group row opens its channels.
    click(live, live.item("groupHeader"));
    ASSERT_TRUE(live.waitFor([&] { return live.model().showGroups(); }));
    live.picture(shot("groups"));
    QQuickItem* news = nullptr;
    ASSERT_TRUE(live.waitFor([&] { return (news = live.item("groupRow_DE| Nachrichten")) != nullptr; }));
    QQuickItem* title = ShellWindow::find(news, QStringLiteral("titleRest"));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->property("text").toString().isEmpty());

    // A right click opens the row's menu.
    click(live, news, Qt::RightButton);
    EXPECT_TRUE(live.waitFor([&] {
        return live.item("liveContextMenu") != nullptr ||
               live.window().findChild<QObject*>("liveContextMenu");
    }));
    live.picture(shot("menu"));
    QTest::keyClick(&live.window(), Qt::Key_Escape);
    QTest::qWait(100);

    click(live, news);
    ASSERT_TRUE(live.waitFor([&] { return !live.model().showGroups(); }));
    EXPECT_EQ(live.model().group(), QStringLiteral("DE| Nachrichten"));
    // The header's group code and title stand apart, the code at the leading side.
    QQuickItem* header = live.item("headerTitle");
    ASSERT_NE(header, nullptr);
    const auto codeGap = [&] {
        const QRectF code = inShell(live, ShellWindow::find(header, QStringLiteral("titleCode")));
        const QRectF rest = inShell(live, ShellWindow::find(header, QStringLiteral("titleRest")));
        return mirrored ? code.left() - rest.right() : rest.left() - code.right();
    };
    EXPECT_TRUE(live.waitFor([&] { return codeGap() >= 4; })) << "code and title touch: " << codeGap();

    // A click on Welt plays it in the preview: its row is highlighted and the video lies in
    // the preview, in the shell's coordinates.
    QQuickItem* welt = nullptr;
    ASSERT_TRUE(live.waitFor([&] {
        welt = live.item("channelRow_1");
        return welt && welt->property("title").toString() == "Welt";
    }));
    click(live, welt);
    ASSERT_TRUE(live.waitFor([&] { return live.model().state().playing.has_value(); }));
    EXPECT_EQ(live.model().state().playing->name, "Welt");
    EXPECT_FALSE(live.model().fullscreen());
    EXPECT_TRUE(welt->property("highlighted").toBool());
    QQuickItem* frame = live.item("videoFrame");
    ASSERT_NE(frame, nullptr);
    preview = live.item("livePreview");
    ASSERT_TRUE(live.waitFor([&] { return frame->opacity() == 1 && frame->width() > 2; }));
    expectNear(inShell(live, frame), inShell(live, preview), "video in the preview");
    expectNear(live.shell().previewRect(), inShell(live, preview), "reported rectangle");

    // The picture: black inside the preview, the screen's base colour just outside it.
    ASSERT_TRUE(live.waitFor([&] { return live.model().state().programs.size() > 10; }));
    const QImage image = live.picture(shot("preview"));
    const QRectF at = inShell(live, preview);
    const QColor inside = pixel(image, live.inShell(at.center().x(), at.center().y()));
    EXPECT_LT(inside.lightness(), 20) << inside.name().toStdString();
    const double outsideX = mirrored ? at.right() + 6 : at.left() - 6;
    expectColour(pixel(image, live.inShell(outsideX, at.center().y())), kBase, "beside the preview");

    // The card names the running programme; its guide button replaces preview and card by
    // the guide, and the video is parked meanwhile.
    QQuickItem* cardTitle = live.item("cardTitle");
    ASSERT_NE(cardTitle, nullptr);
    ASSERT_TRUE(live.waitFor([&] { return cardTitle->property("text").toString() == "Nachrichten live"; }));
    // The title ends before the guide button, on whichever side the button stands.
    const QRectF titleRect = inShell(live, cardTitle);
    const QRectF buttonRect = inShell(live, live.item("guideButton"));
    EXPECT_GE(mirrored ? titleRect.left() - buttonRect.right() : buttonRect.left() - titleRect.right(), 4)
        << "the card's title runs under its guide button";
    click(live, live.item("guideButton"));
    ASSERT_TRUE(live.waitFor([&] { return live.item("guideColumn") != nullptr; }));
    EXPECT_EQ(live.item("livePreview"), nullptr);
    ASSERT_TRUE(live.waitFor([&] { return frame->opacity() == 0; }));
    EXPECT_EQ(frame->size(), QSizeF(2, 2));
    EXPECT_TRUE(live.shell().previewRect().isNull());
    QQuickItem* badge = nullptr;
    ASSERT_TRUE(live.waitFor(
        [&] { return (badge = visibleItem(live.item("programList"), "liveBadge")) != nullptr; }));
    live.picture(shot("guide"));
    // The running programme is in view below the one before it.
    QQuickItem* programs = live.item("programList");
    ASSERT_NE(programs, nullptr);
    const QRectF listRect = inShell(live, programs);
    const QRectF badgeRect = inShell(live, badge);
    EXPECT_TRUE(listRect.contains(badgeRect.center())) << "the LIVE row is in view";
    // With one programme above it: its row starts within the first two rows of the list.
    EXPECT_LT(badgeRect.center().y() - listRect.top(), 3 * 78 * badgeRect.height() / badge->height());

    // Back: the preview returns and the video with it.
    click(live, live.item("guideBack"));
    ASSERT_TRUE(live.waitFor([&] { return live.item("livePreview") != nullptr; }));
    ASSERT_TRUE(live.waitFor([&] { return frame->opacity() == 1; }));
    expectNear(inShell(live, frame), inShell(live, live.item("livePreview")), "video back in the preview");

    // A second click on the playing row opens the full window.
    click(live, live.item("channelRow_1"));
    EXPECT_TRUE(live.waitFor([&] { return live.model().fullscreen(); }));
    live.model().setFullscreen(false);
}

TEST_P(LiveScreenWindowTest, ANewFavouritesListIsNamedInAPromptThatAnswersLater) {
    ShellWindow live(GetParam(), XtreamServer::Mode::serve);
    LiveScreen* screen = readyScreen(live);
    ASSERT_NE(screen, nullptr);
    screen->groupMenuAction("I18n.favListNew", FavKey::of(0).c_str());
    QQuickItem* field = nullptr;
    ASSERT_TRUE(live.waitFor([&] {
        field = live.item("nameField");
        return field && field->isVisible();
    }));
    live.picture(shot("prompt"));
    // Keys go to the prompt, not to the player.
    for (const char c : std::string(" Kino "))
        QTest::keyClick(&live.window(), c);
    QTest::keyClick(&live.window(), Qt::Key_Return);
    ASSERT_TRUE(live.waitFor([&] {
        const auto& lists = live.model().state().favLists;
        return std::any_of(lists.begin(), lists.end(), [](const FavList& l) { return l.name == "Kino"; });
    }));
    EXPECT_FALSE(live.model().fullscreen());
}

TEST_P(LiveScreenWindowTest, TheSingleListToggleWritesOnAWorkerThenToastsAndReloads) {
    ShellWindow live(GetParam(), XtreamServer::Mode::serve);
    LiveScreen* screen = readyScreen(live);
    ASSERT_NE(screen, nullptr);
    const std::vector<const Channel*>& rows = live.model().parts().live().visible();
    ASSERT_FALSE(rows.empty());
    const std::string id = rows.front()->id;
    const auto& favIds = live.model().parts().favorites().favIds();

    screen->toggleSingle(0);
    // The write has not run on this thread: the favourites change only once it is back.
    EXPECT_FALSE(favIds.contains(id));
    ASSERT_TRUE(live.waitFor([&] { return favIds.contains(id); }));
    EXPECT_EQ(live.model().toast(), live.model().text("I18n.toastFavAdded"));
    screen->toggleSingle(0);
    ASSERT_TRUE(live.waitFor([&] { return !favIds.contains(id); }));
    EXPECT_EQ(live.model().toast(), live.model().text("I18n.toastFavRemoved"));
}

TEST_P(LiveScreenWindowTest, ProviderTextIsDrawnAsPlainTextAndLoadsNothing) {
    ShellWindow live(GetParam(), XtreamServer::Mode::hold);
    ASSERT_TRUE(live.shown);
    const std::string tag = "<img src=\"" + live.server->server.url("/evil.png") + "\"><b>Welt</b>";
    nlohmann::json streams =
        nlohmann::json::parse(readFile(fs::path(ONDREL_FIXTURES) / "xtream" / "live_streams.json"));
    streams[1]["name"] = tag;
    live.server->setLiveStreams(streams.dump());
    live.server->release();
    ASSERT_NE(readyScreen(live), nullptr);

    QQuickItem* row = nullptr;
    ASSERT_TRUE(live.waitFor([&] {
        row = live.item("channelRow_1");
        return row && row->property("title").toString().contains("evil");
    }));
    QQuickItem* name = ShellWindow::find(row, QStringLiteral("rowName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString().toStdString(),
              live.model().parts().live().chName(*live.model().parts().live().visible()[1]));
    EXPECT_EQ(name->property("textFormat").toInt(), Qt::PlainText);
    live.picture(shot("plain"));
    EXPECT_FALSE(live.server->server.lastRequest("/evil.png").has_value()) << "the markup was read";
}

INSTANTIATE_TEST_SUITE_P(Languages, LiveScreenWindowTest, ::testing::Values("de", "ar"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
} // namespace ondrel::test
