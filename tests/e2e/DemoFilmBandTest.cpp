#include "app/live/OsdState.h"
#include "app/window/ViewServices.h"
#include "core/catalog/CatalogStore.h"
#include "core/session/vod/VodSession.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"

#include <QQuickItem>
#include <cmath>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

QRectF inWindow(const QQuickItem& item) {
    return item.mapRectToScene(item.boundingRect());
}

// The spread (standard deviation) of the luma over a rectangle of a picture: near 0 for one
// flat colour.
double lumaSpread(const QImage& picture, const QRect& area) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty()) return 0;
    double sum = 0;
    double squares = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const double luma = 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
            sum += luma;
            squares += luma * luma;
        }
    const double count = static_cast<double>(inside.width()) * inside.height();
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

// The demo's first film plays in the full window at its smallest size with its band shown, in
// German and in Arabic: the band and its items lie inside the window, the poster leads (left in
// German, right in Arabic) and the picture above the band is the film, not one flat colour.
// One suite with the other playback runs, so that it plays alone.
TEST(DemoPlaybackTest, TheFilmBandLiesInsideTheSmallestWindowAndMirrorsInArabic) {
    for (const std::string language : {"de", "ar"}) {
        SCOPED_TRACE(language);
        DemoApp run({}, DemoApp::Language{language});
        ASSERT_TRUE(run.filmReady());
        QQuickWindow& window = run.window();
        ASSERT_GT(window.minimumWidth(), 0);
        ASSERT_GT(window.minimumHeight(), 0);
        window.resize(window.minimumWidth(), window.minimumHeight());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return window.width() == window.minimumWidth() && window.height() == window.minimumHeight();
            },
            5'000));

        AppModel& model = run.model();
        CatalogStore& store = *model.core().store();
        const std::vector<CatalogItem> films = store.catalogAlle(CatalogKind::vod, model.activeId(), {});
        ASSERT_FALSE(films.empty());
        Playback& playback = model.parts().playback();
        playback.playVod(films.front(), std::nullopt, std::nullopt, [films] { return films; });
        const std::shared_ptr<VodSession> session = playback.vod();
        ASSERT_TRUE(session);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && !session->loading(); }, 60'000))
            << session->errorText().value_or("no picture within a minute");

        // The controls shown and faded in, the band over the playing film.
        run.app().views().osd().poke();
        QQuickItem* band = nullptr;
        QQuickItem* controls = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                band = findItem(window.contentItem(), QStringLiteral("vodBand"));
                controls = findItem(window.contentItem(), QStringLiteral("controls"));
                return band && controls && band->isVisible() && controls->opacity() > 0.99;
            },
            10'000))
            << "the film band does not show";
        bool drawn = false;
        const QImage shown = run.grabPicture(drawn);
        saveShot(shown, language);
        EXPECT_TRUE(drawn) << "the video area stays black";

        const QRectF frame(0, 0, window.width(), window.height());
        const QRectF bandRect = inWindow(*band);
        EXPECT_FALSE(bandRect.isEmpty());
        EXPECT_TRUE(frame.contains(bandRect)) << "the band reaches out of the window";
        for (const char* name : {"vodPoster", "vodTitle", "vodElapsed", "vodTotal", "vodPause"}) {
            QQuickItem* item = findItem(band, QString::fromLatin1(name));
            ASSERT_TRUE(item) << name;
            EXPECT_TRUE(item->isVisible()) << name;
            EXPECT_TRUE(bandRect.contains(inWindow(*item))) << name << " lies outside the band";
        }

        // The leading edge: the poster before the title and the elapsed time before the total.
        const auto centre = [&](const char* name) {
            return inWindow(*findItem(band, QString::fromLatin1(name))).center().x();
        };
        if (language == "ar") {
            EXPECT_GT(centre("vodPoster"), centre("vodTitle"));
            EXPECT_GT(centre("vodElapsed"), centre("vodTotal"));
            EXPECT_GT(centre("vodPoster"), frame.center().x());
        } else {
            EXPECT_LT(centre("vodPoster"), centre("vodTitle"));
            EXPECT_LT(centre("vodElapsed"), centre("vodTotal"));
            EXPECT_LT(centre("vodPoster"), frame.center().x());
        }

        // Above the band the film shows, with its burnt-in clock: not one flat colour.
        const QRect picture = run.videoArea().intersected(
            QRect(0, 0, window.width(), static_cast<int>(std::floor(bandRect.top()))));
        EXPECT_GT(lumaSpread(shown, picture), 8.0) << "the video area is one flat colour";
        playback.closeFullscreen();
    }
}

} // namespace
} // namespace ondrel::test
