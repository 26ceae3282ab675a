#include "ShellWindow.h"
#include "app/vod/VodCatalogObject.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// The shell attaches each tab's holder when its tab is shown, and only then.
TEST(VodTabWindowTest, ShowingATabAttachesItsHolderOnceAndKeepsItsModel) {
    ShellWindow w("de", XtreamServer::Mode::serve);
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); }));
    VodCatalogObject& films = w.app->filmCatalog();
    VodCatalogObject& series = w.app->seriesCatalog();
    EXPECT_FALSE(films.vm());

    w.shell().setTab("filme");
    ASSERT_TRUE(films.vm());
    EXPECT_TRUE(films.shown());
    EXPECT_FALSE(series.vm());
    const std::shared_ptr<VodModel> made = films.vm()->model();
    EXPECT_TRUE(made->entered());
    EXPECT_EQ(made->kind(), CatalogKind::vod);

    w.shell().setTab("serien");
    EXPECT_FALSE(films.shown());
    ASSERT_TRUE(series.vm());
    EXPECT_EQ(series.vm()->model()->kind(), CatalogKind::series);

    // Back on the films tab: the same model, not entered anew.
    w.shell().setTab("filme");
    EXPECT_EQ(films.vm()->model(), made);
}

} // namespace
} // namespace ondrel::test
