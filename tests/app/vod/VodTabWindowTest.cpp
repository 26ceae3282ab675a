#include "app/vod/VodCatalogObject.h"
#include "app/vod/VodDetailObject.h"
#include "app/vod/VodModelObject.h"
#include "core/program/L10n.h"
#include "tests/app/vod/PagePixels.h"
#include "tests/app/vod/VodTab.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <algorithm>

namespace ondrel::test {
namespace {

class VodTabWindowTest : public ::testing::TestWithParam<std::string> {};

TEST_P(VodTabWindowTest, FilmsTabBrowsesSortsOpensAndClosesADetailPage) {
    VodTab tab(GetParam());
    ASSERT_TRUE(tab.shown);
    tab.shell().setTab(QStringLiteral("filme"));
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("vodCatalogPane") != nullptr; }));
    VodModelObject* vm = tab.films().vm();
    ASSERT_NE(vm, nullptr);
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("categoryRow_alle") != nullptr; }));

    // All titles: three cards with their pictures.
    tab.click(tab.item("categoryRow_alle"));
    ASSERT_TRUE(tab.waitFor([&] { return vm->items()->count() == 3; }));
    ASSERT_TRUE(tab.waitFor([&] {
        QQuickItem* card = tab.item("posterCard");
        return card && card->property("loaded").toBool();
    }));
    // Titles of many categories carry their category chip.
    auto visibleChips = [&] {
        int shown = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("posterCard") && item->isVisible()) {
                for (const QVariant& tag : item->property("tags").toList())
                    shown += tag.toMap().value("kind").toString() == QLatin1String("chip") ? 1 : 0;
            }
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(tab.window().contentItem());
        return shown;
    };
    EXPECT_EQ(visibleChips(), 3);
    // The band takes the first title's details once they have loaded for it.
    QQuickItem* band = tab.item("heroBand");
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(tab.waitFor([&] { return band->property("detailed").toBool(); }));
    const QString firstBefore = band->property("first").toMap().value("itemId").toString();
    tab.picture("grid");

    // The sort menu over the band.
    tab.click(tab.item("sortPillArea"));
    ASSERT_TRUE(tab.waitFor([&] {
        QQuickItem* menu = tab.item("sortEntry_az");
        return menu && menu->isVisible();
    }));
    tab.picture("sort");
    tab.click(tab.item("sortEntry_az"));
    ASSERT_TRUE(tab.waitFor([&] { return vm->sort() == QStringLiteral("az"); }));
    // Another title came first: the band shows its own fields at once, then its details.
    ASSERT_TRUE(tab.waitFor(
        [&] { return band->property("first").toMap().value("itemId").toString() != firstBefore; }));
    ASSERT_TRUE(tab.waitFor([&] { return band->property("detailed").toBool(); }));
    const QString selected = vm->selected();

    // A category with one title opens it directly.
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("categoryRow_g:TR | Filmler") != nullptr; }));
    // Its code stands apart from its title, whichever side it takes.
    const auto codeGap = [&] {
        QQuickItem* row = tab.item("categoryRow_g:TR | Filmler");
        QQuickItem* code = ShellWindow::find(row, QStringLiteral("rowCode"));
        QQuickItem* title = ShellWindow::find(row, QStringLiteral("rowTitle"));
        const QRectF codeRect = code->mapRectToScene(code->boundingRect());
        const QRectF titleRect = title->mapRectToScene(title->boundingRect());
        return std::max(titleRect.left() - codeRect.right(), codeRect.left() - titleRect.right());
    };
    EXPECT_TRUE(tab.waitFor([&] { return codeGap() >= 2; })) << "code and title touch: " << codeGap();
    tab.click(tab.item("categoryRow_g:TR | Filmler"));
    ASSERT_TRUE(
        tab.waitFor([&] { return tab.films().detail() != nullptr && tab.item("vodDetail") != nullptr; }));
    QQuickItem* back = tab.item("detailBack");
    ASSERT_NE(back, nullptr);
    // The page stays left to right in Arabic too: the back button at the left.
    EXPECT_LT(centreOf(back).x(), tab.window().width() / 2.0);
    // Left to right in every language: the poster left of the title.
    EXPECT_LT(centreOf(tab.item("detailPoster")).x(), centreOf(tab.item("detailTitle")).x());
    const QImage page = tab.picture("detail");
    EXPECT_NE(page.pixelColor(centreOf(tab.item("detailPoster")).toPoint()), QColor(0, 0, 0, 0));

    // Closing the page leaves the pane as it was: the category stays selected, the sort too.
    const QString before = vm->selected();
    tab.click(back);
    ASSERT_TRUE(tab.waitFor([&] {
        QQuickItem* page = tab.item("vodDetail");
        return tab.films().detail() == nullptr && (!page || !page->isVisible());
    }));
    EXPECT_EQ(vm->selected(), before);
    EXPECT_EQ(vm->sort(), QStringLiteral("az"));
    EXPECT_NE(selected, before);
    // Under one category the cards carry no chip.
    EXPECT_TRUE(tab.waitFor([&] { return visibleChips() == 0; }));
    tab.picture("closed");
}

// The locked adult row asks for the program's PIN in its prompt; the right PIN opens the
// adult categories and selects the first; the view never reads the stored PIN.
TEST_P(VodTabWindowTest, AdultRowAsksForThePinThroughTheProgramsPrompt) {
    VodTab tab(GetParam(), true);
    ASSERT_TRUE(tab.shown);
    tab.shell().setTab(QStringLiteral("filme"));
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("categoryRow_adult") != nullptr; }));
    VodModelObject* vm = tab.films().vm();
    tab.click(tab.item("categoryRow_adult"));
    QObject* dialog = nullptr;
    ASSERT_TRUE(tab.waitFor([&] {
        dialog = tab.window().findChild<QObject*>("pinPrompt");
        return dialog && dialog->property("visible").toBool();
    }));
    EXPECT_FALSE(vm->pinPrompt());
    tab.picture("pin");
    auto* field = tab.window().findChild<QObject*>("pinField");
    ASSERT_NE(field, nullptr);
    field->setProperty("text", QStringLiteral("8514"));
    QMetaObject::invokeMethod(dialog, "confirmPin");
    ASSERT_TRUE(tab.waitFor([&] { return vm->selected() == QStringLiteral("g:XXX | Filme Adult"); }));
}

// A category's menu starts a move: the cancel button and the marker appear, menus are empty,
// and cancelling ends the move with its toast.
TEST_P(VodTabWindowTest, MoveModeFromTheMenuAndItsCancelButton) {
    VodTab tab(GetParam());
    ASSERT_TRUE(tab.shown);
    tab.shell().setTab(QStringLiteral("filme"));
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("categoryRow_g:DE | Filme") != nullptr; }));
    VodModelObject* vm = tab.films().vm();
    EXPECT_FALSE(tab.item("cancelMove")->isVisible());
    tab.click(tab.item("categoryRow_g:DE | Filme"), Qt::RightButton);
    QObject* entry = nullptr;
    ASSERT_TRUE(tab.waitFor([&] {
        QObject* menu = tab.window().findChild<QObject*>("liveContextMenu");
        const int count = menu ? menu->property("count").toInt() : 0;
        for (int i = 0; i < count && !entry; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item && item->property("text").toString().toStdString() == L10n::t("I18n.grpMove"))
                entry = item;
        }
        return entry != nullptr;
    }));
    tab.picture("menu");
    ASSERT_TRUE(QMetaObject::invokeMethod(entry, "triggered"));
    ASSERT_TRUE(tab.waitFor([&] { return vm->movingId() == QStringLiteral("g:DE | Filme"); }));
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("cancelMove")->isVisible(); }));
    QQuickItem* marker =
        ShellWindow::find(tab.item("categoryRow_g:DE | Filme"), QStringLiteral("moveMarker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_FALSE(
        ShellWindow::find(tab.item("categoryRow_g:TR | Filmler"), QStringLiteral("moveMarker"))->isVisible());
    tab.picture("moving");
    tab.click(tab.item("cancelMove"));
    ASSERT_TRUE(tab.waitFor([&] { return vm->movingId().isEmpty(); }));
    EXPECT_EQ(vm->toast().toStdString(), L10n::t("I18n.toastMoveCancelled"));
}

// Playing from the page marks the film as recently watched: once the page closes, the column
// offers the recently watched row.
TEST_P(VodTabWindowTest, PlayingMarksTheFilmAsRecentlyWatched) {
    VodTab tab(GetParam());
    ASSERT_TRUE(tab.shown);
    tab.shell().setTab(QStringLiteral("filme"));
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("posterCard") != nullptr; }));
    EXPECT_EQ(tab.item("categoryRow_recent"), nullptr);
    tab.click(tab.item("posterCard"));
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("detailPlay") != nullptr; }));
    VodDetailObject* detail = tab.films().detail();
    QMetaObject::invokeMethod(tab.item("detailPlay"), "clicked");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(tab.waitFor([&] {
        detail->refreshMarks();
        return detail->inRecent();
    }));
    // Back from the full-window player, the page is still open; closing it reloads the column.
    tab.app->model().setFullscreen(false);
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("vodDetail") != nullptr; }));
    tab.films().closeDetail();
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("categoryRow_recent") != nullptr; }));
}

// At the window's minimum size the header of the band, the column and the detail page's
// buttons keep inside their room and clear of each other in every language.
TEST(VodTabFitTest, EveryLanguageFitsTheMinimumWindow) {
    for (const std::string_view lang : L10n::languages) {
        VodTab tab{std::string(lang)};
        ASSERT_TRUE(tab.shown) << lang;
        tab.shell().setTab(QStringLiteral("filme"));
        ASSERT_TRUE(tab.waitFor([&] { return tab.item("categoryRow_alle") != nullptr; })) << lang;
        tab.click(tab.item("categoryRow_alle"));
        ASSERT_TRUE(
            tab.waitFor([&] { return tab.films().vm()->items()->count() == 3 && tab.item("posterCard"); }));
        QTest::qWait(50);
        const QRectF column = sceneRect(tab.item("browseColumn"));
        const QRectF search = sceneRect(tab.item("vodSearch"));
        const QRectF pill = sceneRect(tab.item("vodSortPill"));
        const QRectF heading = sceneRect(tab.item("bandCategory"));
        EXPECT_TRUE(column.contains(search) && column.contains(pill)) << lang;
        EXPECT_FALSE(search.intersects(pill)) << lang;
        EXPECT_GT(heading.width(), 0) << lang;
        EXPECT_FALSE(heading.intersects(search) || heading.intersects(pill)) << lang;
        const QRectF title = sceneRect(tab.item("columnTitle"));
        EXPECT_TRUE(sceneRect(tab.item("categoryColumn")).contains(title)) << lang;

        tab.click(tab.item("posterCard"));
        ASSERT_TRUE(tab.waitFor([&] { return tab.item("detailButtons") != nullptr; })) << lang;
        QTest::qWait(50);
        const QRectF buttons = sceneRect(tab.item("detailButtons"));
        const QRectF previous = sceneRect(tab.item("detailPrevious"));
        EXPECT_LT(buttons.right(), previous.left()) << lang;
        EXPECT_LE(sceneRect(tab.item("detailNext")).right(), tab.window().width()) << lang;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, VodTabWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
