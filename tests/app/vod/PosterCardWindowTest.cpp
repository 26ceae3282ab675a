#include "tests/app/vod/VodPiecesWindow.h"

#include <QQuickItem>

namespace ondrel::test {
namespace {

const QColor kRed(220, 30, 30);
const QColor kBlue(30, 60, 220);

// The colour at a point of an item given as fractions of its size, as the window draws it.
QColor pixel(SceneWindow& window, const QQuickItem& item, double fx, double fy) {
    const QImage image = window.window().grabWindow();
    const QRectF rect = SceneWindow::sceneRect(item);
    const QPointF at =
        QPointF(rect.x() + rect.width() * fx, rect.y() + rect.height() * fy) * image.devicePixelRatio();
    return image.pixelColor(at.toPoint());
}
QColor centre(SceneWindow& window, const QQuickItem& item) {
    return pixel(window, item, 0.5, 0.5);
}
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

class PosterCardWindowTest : public VodPiecesTest {};

// Three cards at the grid's narrowest column width: a loaded poster with a rating, a card
// without picture that shows its initial, and a subtitled 4K variant with its tags.
TEST_P(PosterCardWindowTest, CardsShowPosterInitialTagsAndRating) {
    server.serve("/red.png", pngAnswer(pngBody(200, 300, kRed)));
    const std::string body =
        "Row { x: 20; y: 20; spacing: 18\n"
        " PosterCard { objectName: 'withPoster'; width: 150; look: look; pal: theme\n"
        "  item: ({id: 'a', name: 'DE | Der rote Film | 2021', poster: '" +
        url("/red.png") +
        "', rating: '7,26', kind: 'vod'}) }\n"
        " PosterCard { objectName: 'noPoster'; width: 150; look: look; pal: theme\n"
        "  item: ({id: 'b', name: 'ölmez <b>x</b>', poster: '', rating: 'null', kind: 'vod'}) }\n"
        " PosterCard { objectName: 'variant'; width: 210; look: look; pal: theme\n"
        "  item: ({id: 'c', name: 'Der Film 4K Altyazili', poster: '', rating: '0', "
        "kind: 'vod'}) }\n"
        "}";
    auto window = show(body);
    QQuickItem* withPoster = window->item("withPoster");
    ASSERT_TRUE(withPoster);
    QQuickItem* poster = nullptr;
    for (QQuickItem* area : window->items("posterArea"))
        if (area->parentItem() == withPoster) poster = area;
    ASSERT_TRUE(poster);
    EXPECT_DOUBLE_EQ(poster->height(), 225);
    ASSERT_TRUE(until([&] { return near(centre(*window, *poster), kRed); }));

    // The rating with a point and one decimal; none for "null" or 0.
    std::vector<QString> ratings;
    for (QQuickItem* badge : window->items("ratingBadge"))
        if (badge->isVisible()) ratings.push_back(badge->childItems().front()->property("text").toString());
    EXPECT_EQ(ratings, std::vector<QString>{QStringLiteral("7.3")});

    std::vector<QString> initials;
    for (QQuickItem* initial : window->items("posterInitial"))
        initials.push_back(initial->property("text").toString());
    EXPECT_EQ(initials[1], QStringLiteral("Ö"));

    // Tags in the order subtitles, 4K; provider mark-up shows as the characters it is.
    std::vector<std::string> tags;
    for (QQuickItem* tag : window->items("cardTag_cc"))
        tags.push_back("cc@" + std::to_string(static_cast<int>(SceneWindow::sceneRect(*tag).x())));
    for (QQuickItem* tag : window->items("cardTag_4k"))
        tags.push_back("4k@" + std::to_string(static_cast<int>(SceneWindow::sceneRect(*tag).x())));
    ASSERT_EQ(tags.size(), 2u);
    // From the leading edge: the right one in Arabic, where the window is mirrored.
    const int cc = std::stoi(tags[0].substr(3));
    const int q4k = std::stoi(tags[1].substr(3));
    EXPECT_TRUE(SceneWindow::rightToLeft(GetParam()) ? cc > q4k : cc < q4k) << tags[0] << " " << tags[1];
    const auto titles = window->items("posterTitle");
    EXPECT_EQ(titles[1]->property("textFormat").toInt(), 0 /* Text.PlainText */);
    EXPECT_TRUE(titles[1]->property("text").toString().contains(QStringLiteral("<b>x</b>")));
    shot(*window);
}

// A reused card handed another title never shows the old picture while the new one loads.
TEST_P(PosterCardWindowTest, ReusedCardDropsThePreviousPictureAtOnce) {
    server.serve("/red.png", pngAnswer(pngBody(200, 300, kRed)));
    TestResponse slow = pngAnswer(pngBody(200, 300, kBlue));
    slow.stallAfterHeaders = true;
    server.serve("/slow.png", slow);
    auto window = show("PosterCard { objectName: 'card'; x: 20; y: 20; width: 150; look: look; pal: theme\n"
                       " item: ({id: 'a', name: 'Rot', poster: '" +
                       url("/red.png") + "', kind: 'vod'}) }");
    QQuickItem* card = window->item("card");
    QQuickItem* poster = window->item("posterArea");
    ASSERT_TRUE(card && poster);
    ASSERT_TRUE(until([&] { return near(centre(*window, *poster), kRed); }));
    card->setProperty("item", QVariantMap{{"id", "b"},
                                          {"name", "Blau"},
                                          {"poster", QString::fromStdString(url("/slow.png"))},
                                          {"kind", "vod"}});
    QTest::qWait(50);
    EXPECT_FALSE(near(centre(*window, *poster), kRed));
}

// Only http and https addresses are fetched: a file address shows the placeholder.
TEST_P(PosterCardWindowTest, FilePosterLoadsNothing) {
    auto window = show("PosterCard { objectName: 'card'; x: 20; y: 20; width: 150; look: look; pal: theme\n"
                       " item: ({id: 'a', name: 'Datei', poster: 'file:///etc/hostname', kind: 'vod'}) }");
    QTest::qWait(200);
    QQuickItem* picture = window->item("remoteImage");
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->property("loaded").toBool());
    // The dark grey placeholder away from the initial.
    EXPECT_TRUE(near(pixel(*window, *window->item("posterArea"), 0.8, 0.8), QColor(51, 51, 51)));
}

INSTANTIATE_TEST_SUITE_P(Languages, PosterCardWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
