#include "app/live/OsdState.h"
#include "core/catalog/CatalogStore.h"
#include "core/session/vod/VodSession.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"

#include <QQuickItem>
#include <algorithm>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

// Items made by loaders are found through the visual tree, not the object tree.
void collect(QQuickItem* root, const QString& name, std::vector<QQuickItem*>& out) {
    if (!root) return;
    if (root->objectName() == name && root->isVisible()) out.push_back(root);
    for (QQuickItem* child : root->childItems())
        collect(child, name, out);
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    std::vector<QQuickItem*> found;
    collect(root, name, found);
    return found.empty() ? nullptr : found.front();
}

void click(QQuickWindow& window, QPointF at) {
    QTest::mouseClick(&window, Qt::LeftButton, {}, at.toPoint());
}

// The demo's first film plays in the full window; the list button of its top bar opens the
// films of its row, the playing one marked, and a click on another film plays that one. In
// German and in Arabic, with no QML warning.
TEST(DemoPlaybackTest, TheFilmListPanelListsTheRowsFilmsAndPlaysThePickedOne) {
    for (const std::string language : {"de", "ar"}) {
        SCOPED_TRACE(language);
        DemoApp run({}, DemoApp::Language{language});
        ASSERT_TRUE(run.filmReady());
        AppModel& model = run.model();
        const std::vector<CatalogItem> films =
            model.core().store()->catalogAlle(CatalogKind::vod, model.activeId(), {});
        ASSERT_GE(films.size(), 2u);
        Playback& playback = model.parts().playback();
        playback.playVod(films.front(), std::nullopt, std::nullopt, [films] { return films; });
        const std::shared_ptr<VodSession> session = playback.vod();
        ASSERT_TRUE(session);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && !session->loading(); }, 60'000))
            << session->errorText().value_or("no picture within a minute");

        QQuickWindow& window = run.window();
        run.app().views().osd().poke();
        QQuickItem* list = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                list = findItem(window.contentItem(), QStringLiteral("topItem_list"));
                QQuickItem* controls = findItem(window.contentItem(), QStringLiteral("controls"));
                return list && controls && controls->opacity() > 0.99;
            },
            10'000));
        click(window, list->mapToScene(list->boundingRect().center()));
        // The list makes entries for the rows it shows; it holds one row per film.
        QQuickItem* panelList = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                panelList = findItem(window.contentItem(), QStringLiteral("panelList"));
                return panelList && panelList->property("count").toInt() == static_cast<int>(films.size());
            },
            10'000))
            << (panelList ? panelList->property("count").toInt() : -1) << " rows for " << films.size()
            << " films";
        std::vector<QQuickItem*> rows;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                rows.clear();
                collect(panelList, QStringLiteral("panelRow"), rows);
                return rows.size() >= 2;
            },
            10'000));
        std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        EXPECT_TRUE(rows.front()->property("on").toBool());
        EXPECT_FALSE(rows.front()->property("label").toString().isEmpty());
        saveShot(window.grabWindow(), language);

        QQuickItem* second = rows[1];
        ASSERT_EQ(second->property("rowId").toString().toStdString(), films[1].id);
        QTest::qWait(50);
        click(window, second->mapToScene(QPointF(second->width() / 2, second->height() - 30)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return session->item().id == films[1].id; }, 10'000));
        playback.closeFullscreen();
    }
}

} // namespace
} // namespace ondrel::test
