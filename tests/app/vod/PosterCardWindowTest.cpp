#include "tests/app/vod/VodPiecesWindow.h"

#include <QQuickItem>

namespace ondrel::test {
namespace {

const QColor kRed(220, 30, 30);
const QColor kBlue(30, 60, 220);
const QColor kPlaceholder(51, 51, 51);
const QColor kYellow(245, 197, 24);

// The colour at a point of a rectangle of an item, given as fractions of its size.
QColor pixel(SceneWindow& window, const QQuickItem& item, const QRectF& part, double fx, double fy) {
    const QImage image = window.window().grabWindow();
    const QRectF rect = item.mapRectToScene(part);
    const QPointF at =
        QPointF(rect.x() + rect.width() * fx, rect.y() + rect.height() * fy) * image.devicePixelRatio();
    return image.pixelColor(at.toPoint());
}
QRectF posterOf(const QQuickItem& card) {
    return card.property("posterRect").toRectF();
}
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}
std::string card(const std::string& name, const std::string& values) {
    return " PosterCard { objectName: '" + name + "'; mirrored: LayoutMirroring.enabled; category: null\n  " +
           values + " }\n";
}

class PosterCardWindowTest : public VodPiecesTest {};

// Three cards at the grid's narrowest column width: a loaded poster with a rating, a card
// without picture that shows its initial, and a subtitled 4K variant with its tags.
TEST_P(PosterCardWindowTest, CardsShowPosterInitialTagsAndRating) {
    server.serve("/red.png", pngAnswer(pngBody(200, 300, kRed)));
    // Away from the window's corner, where a picture placed without its card would show.
    auto window =
        show("Row { x: 180; y: 20; spacing: 18\n" +
             card("withPoster", "width: 150; itemId: 'a'; name: 'DE | Der rote Film | 2021'; poster: '" +
                                    url("/red.png") + "'; rating: '7,26'; kind: 'vod'") +
             card("noPoster", "width: 150; itemId: 'b'; name: 'ölmez <b>x</b>'; poster: ''; "
                              "rating: 'null'; kind: 'vod'") +
             card("variant", "width: 210; itemId: 'c'; name: 'Der Film 4K Altyazili'; poster: ''; "
                             "rating: '0'; kind: 'vod'") +
             "}");
    QQuickItem* withPoster = window->item("withPoster");
    QQuickItem* noPoster = window->item("noPoster");
    QQuickItem* variant = window->item("variant");
    ASSERT_TRUE(withPoster && noPoster && variant);
    EXPECT_DOUBLE_EQ(posterOf(*withPoster).height(), 225);
    EXPECT_GE(withPoster->height(), 225 + 6 + 12);
    ASSERT_TRUE(
        until([&] { return near(pixel(*window, *withPoster, posterOf(*withPoster), 0.5, 0.5), kRed); }));

    // The rating with a point and one decimal, in the accent colour bottom-leading; none for
    // "null" or 0.
    EXPECT_EQ(withPoster->property("ratingText").toString(), QStringLiteral("7.3"));
    EXPECT_EQ(noPoster->property("ratingText").toString(), QString());
    EXPECT_EQ(variant->property("ratingText").toString(), QString());
    const bool rtl = SceneWindow::rightToLeft(GetParam());
    const QColor badge = pixel(*window, *withPoster, posterOf(*withPoster), rtl ? 0.93 : 0.07, 0.955);
    EXPECT_FALSE(near(badge, kRed)) << badge.name().toStdString();

    // The initial over the placeholder, in white over its grey.
    EXPECT_EQ(noPoster->property("initial").toString(), QStringLiteral("Ö"));
    EXPECT_TRUE(near(pixel(*window, *noPoster, posterOf(*noPoster), 0.85, 0.85), kPlaceholder));

    // Tags in the order subtitles, 4K from the leading edge: from the right in Arabic, where
    // the window is mirrored; the 4K tag drawn in its yellow.
    const QVariantList tags = variant->property("tags").toList();
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].toMap().value("kind").toString(), QStringLiteral("cc"));
    EXPECT_EQ(tags[1].toMap().value("kind").toString(), QStringLiteral("4k"));
    const QRectF cc = tags[0].toMap().value("rect").toRectF();
    const QRectF q4k = tags[1].toMap().value("rect").toRectF();
    EXPECT_TRUE(rtl ? cc.x() > q4k.x() : cc.x() < q4k.x()) << cc.x() << " " << q4k.x();
    EXPECT_TRUE(near(pixel(*window, *variant, q4k, 0.15, 0.5), kYellow));

    // Provider mark-up is the characters it is.
    EXPECT_TRUE(noPoster->property("title").toString().contains(QStringLiteral("<b>x</b>")));
    shot(*window);
}

// A reused card handed another title never shows the old picture while the new one loads.
TEST_P(PosterCardWindowTest, ReusedCardDropsThePreviousPictureAtOnce) {
    server.serve("/red.png", pngAnswer(pngBody(200, 300, kRed)));
    TestResponse slow = pngAnswer(pngBody(200, 300, kBlue));
    slow.stallAfterHeaders = true;
    server.serve("/slow.png", slow);
    auto window = show("Item { x: 180; y: 20; width: 200; height: 300\n" +
                       card("card", "width: 150; itemId: 'a'; name: 'Rot'; poster: '" + url("/red.png") +
                                        "'; rating: null; kind: 'vod'") +
                       "}");
    QQuickItem* item = window->item("card");
    ASSERT_TRUE(item);
    ASSERT_TRUE(until([&] { return near(pixel(*window, *item, posterOf(*item), 0.5, 0.5), kRed); }));
    item->setProperty("itemId", "b");
    item->setProperty("name", "Blau");
    item->setProperty("poster", QString::fromStdString(url("/slow.png")));
    QTest::qWait(50);
    EXPECT_FALSE(item->property("loaded").toBool());
    EXPECT_FALSE(near(pixel(*window, *item, posterOf(*item), 0.5, 0.5), kRed));
    EXPECT_EQ(item->property("initial").toString(), QStringLiteral("B"));
}

// An opaque poster covers the placeholder; one that is see-through shows it beneath.
TEST_P(PosterCardWindowTest, ASeeThroughPosterShowsThePlaceholderBeneath) {
    server.serve("/red.png", pngAnswer(pngBody(200, 300, kRed)));
    server.serve("/clear.png", pngAnswer(pngBody(200, 300, QColor(0, 0, 0, 0))));
    auto window = show("Row { x: 180; y: 20; spacing: 18\n" +
                       card("opaque", "width: 150; itemId: 'a'; name: 'Rot'; poster: '" + url("/red.png") +
                                          "'; rating: null; kind: 'vod'") +
                       card("clear", "width: 150; itemId: 'b'; name: 'Klar'; poster: '" + url("/clear.png") +
                                         "'; rating: null; kind: 'vod'") +
                       "}");
    QQuickItem* opaque = window->item("opaque");
    QQuickItem* clear = window->item("clear");
    ASSERT_TRUE(opaque && clear);
    ASSERT_TRUE(
        until([&] { return opaque->property("loaded").toBool() && clear->property("loaded").toBool(); }));
    EXPECT_TRUE(near(pixel(*window, *opaque, posterOf(*opaque), 0.8, 0.8), kRed));
    EXPECT_TRUE(near(pixel(*window, *clear, posterOf(*clear), 0.8, 0.8), kPlaceholder));
    // Handed a see-through poster, the card that showed an opaque one shows its placeholder again.
    opaque->setProperty("poster", QString::fromStdString(url("/clear.png")));
    ASSERT_TRUE(until([&] { return opaque->property("loaded").toBool(); }));
    EXPECT_TRUE(
        until([&] { return near(pixel(*window, *opaque, posterOf(*opaque), 0.8, 0.8), kPlaceholder); }));
}

// Only http and https addresses are fetched: a file address shows the placeholder.
TEST_P(PosterCardWindowTest, FilePosterLoadsNothing) {
    auto window = show("Item { x: 180; y: 20; width: 200; height: 300\n" +
                       card("card", "width: 150; itemId: 'a'; name: 'Datei'; poster: 'file:///etc/hostname'; "
                                    "rating: null; kind: 'vod'") +
                       "}");
    QTest::qWait(200);
    QQuickItem* item = window->item("card");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->property("loaded").toBool());
    EXPECT_TRUE(near(pixel(*window, *item, posterOf(*item), 0.8, 0.8), kPlaceholder));
}

// The title line starts on the side its own writing starts from, in either language.
TEST_P(PosterCardWindowTest, TitlesStartOnTheSideTheirWritingStartsFrom) {
    auto window = show(
        "Row { x: 180; y: 20; spacing: 18\n" +
        card("arabic", "width: 150; itemId: 'a'; name: '\u0641\u064A\u0644\u0645'; poster: ''; "
                       "rating: null; kind: 'vod'") +
        card("latin", "width: 150; itemId: 'b'; name: 'Film'; poster: ''; rating: null; kind: 'vod'") + "}");
    const QImage image = window->window().grabWindow();
    // Light pixels of the title line in the card's first and last thirds.
    const auto lightIn = [&](const QQuickItem& item, double from, double to) {
        const QRectF poster = posterOf(item);
        const QRectF line =
            item.mapRectToScene(QRectF(poster.left(), poster.bottom() + 6, poster.width(), 17));
        int light = 0;
        for (int y = static_cast<int>(line.top()); y < static_cast<int>(line.bottom()); ++y)
            for (int x = static_cast<int>(line.left() + line.width() * from);
                 x < static_cast<int>(line.left() + line.width() * to); ++x)
                light += image.pixelColor(x, y).lightness() > 160 ? 1 : 0;
        return light;
    };
    QQuickItem* arabic = window->item("arabic");
    QQuickItem* latin = window->item("latin");
    ASSERT_TRUE(arabic && latin);
    EXPECT_GT(lightIn(*arabic, 0.67, 1.0), 0);
    EXPECT_EQ(lightIn(*arabic, 0.0, 0.33), 0);
    EXPECT_GT(lightIn(*latin, 0.0, 0.33), 0);
    EXPECT_EQ(lightIn(*latin, 0.67, 1.0), 0);
}

// A press and release on the card is a click; a press that ends outside it is none.
TEST_P(PosterCardWindowTest, AClickOnTheCardIsHeard) {
    auto window = show("Item { x: 180; y: 20; width: 200; height: 300\n" +
                       card("card", "width: 150; itemId: 'a'; name: 'Klick'; poster: ''; rating: null; "
                                    "kind: 'vod'; property int clicks: 0; onClicked: clicks++") +
                       "}");
    QQuickItem* item = window->item("card");
    ASSERT_TRUE(item);
    const QPoint inside = item->mapToScene(QPointF(75, 100)).toPoint();
    QTest::mouseClick(&window->window(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(item->property("clicks").toInt(), 1);
    QTest::mousePress(&window->window(), Qt::LeftButton, {}, inside);
    QTest::mouseRelease(&window->window(), Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(item->property("clicks").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, PosterCardWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
