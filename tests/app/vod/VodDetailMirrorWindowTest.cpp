#include "app/vod/VodDetailObject.h"
#include "tests/app/vod/PagePixels.h"
#include "tests/app/vod/VodPiecesWindow.h"
#include "tests/app/vod/VodTab.h"

#include <QQuickItem>
#include <QTest>
#include <map>

namespace ondrel::test {
namespace {

// The Turkish film's poster, drawn nowhere else in these colours.
const QColor kPosterLeft(200, 40, 160);
const QColor kPosterRight(30, 200, 190);
// The tint of the favourite mark once the film is marked.
const QColor kGold(255, 204, 51);

// Where the page draws its pieces, in the page's own pixels.
struct PageLayout {
    QRect posterLeft;
    QRect posterRight;
    QRect favourite;
    // White drawn in the favourite's rows between the poster and the mark: the play button.
    QRect playBefore;
};

// The one Turkish film's page, opened from its category and marked as a favourite, as the
// window draws it in that language; saved as build/screens/<test>_<language>.png.
void drawPage(const std::string& language, PageLayout& layout) {
    VodTab tab(language);
    ASSERT_TRUE(tab.shown) << language;
    tab.files.serve("/poster3.png", pngAnswer(halvesPngBody(200, 300, kPosterLeft, kPosterRight)));
    tab.shell().setTab(QStringLiteral("filme"));
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("categoryRow_g:TR | Filmler") != nullptr; })) << language;
    tab.click(tab.item("categoryRow_g:TR | Filmler"));
    ASSERT_TRUE(tab.waitFor([&] { return tab.films().detail() && tab.item("detailPoster"); })) << language;
    tab.films().detail()->toggleFav();
    ASSERT_TRUE(tab.waitFor([&] {
        QQuickItem* picture = ShellWindow::find(tab.item("detailPoster"), QStringLiteral("remoteImage"));
        return tab.films().detail()->isFav() && picture && picture->property("loaded").toBool();
    })) << language;

    const QImage picture = tab.picture(language);
    const QRect page = sceneRect(tab.item("vodDetail")).toAlignedRect();
    ASSERT_FALSE(page.isEmpty()) << language;
    const QRect left = colourBox(picture, kPosterLeft, page);
    const QRect right = colourBox(picture, kPosterRight, page);
    const QRect favourite = colourBox(picture, kGold, page, 8);
    ASSERT_FALSE(left.isEmpty() || right.isEmpty() || favourite.isEmpty()) << language;
    const QRect row(QPoint(right.right() + 1, favourite.top()), QPoint(page.right(), favourite.bottom()));
    const QPoint origin = page.topLeft();
    layout = {.posterLeft = left.translated(-origin),
              .posterRight = right.translated(-origin),
              .favourite = favourite.translated(-origin),
              .playBefore = colourBox(picture, Qt::white, row, 10).translated(-origin)};

    // The poster as it is, in the left half of the page.
    EXPECT_LT(left.right(), right.left()) << language;
    EXPECT_LT(right.right(), page.center().x()) << language;
    // The buttons right of the poster, play before the favourite mark.
    EXPECT_GT(favourite.left(), right.right()) << language;
    EXPECT_FALSE(layout.playBefore.isEmpty()) << language;
    EXPECT_LT(layout.playBefore.left(), layout.favourite.left()) << language;
}

// The shell is mirrored in Arabic, the film's page inside it is not: its poster, drawn the
// right way round, and its buttons take the same pixels of the page as in German.
TEST(VodDetailMirrorWindowTest, TheArabicPageIsDrawnLikeTheGermanOne) {
    std::map<std::string, PageLayout> drawn;
    for (const std::string language : {"de", "ar"}) {
        drawPage(language, drawn[language]);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(drawn["ar"].posterLeft, drawn["de"].posterLeft);
    EXPECT_EQ(drawn["ar"].posterRight, drawn["de"].posterRight);
    EXPECT_EQ(drawn["ar"].favourite.top(), drawn["de"].favourite.top());
    EXPECT_EQ(drawn["ar"].playBefore.left(), drawn["de"].playBefore.left());
}

} // namespace
} // namespace ondrel::test
