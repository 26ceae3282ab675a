/*
 * Exercises the path of a logo from its address to the screen: LogoFetch downloads and decodes it,
 * keeps the result in a cache and reports the address through settled; a LogoLoader holds the
 * image for one view; LogoView draws it. A local HTTP server supplies the answers, and the tests
 * wait with settle() for a download, since answers arrive through the event loop. An image already
 * in the cache is there as soon as load() returns. Smaller tests cover the decoder, the cache's
 * budget and the decoded size on their own.
 */
#include "app/look/LogoCache.h"
#include "app/look/LogoFetch.h"
#include "app/look/LogoLoader.h"
#include "app/look/LogoView.h"
#include "core/base/ResponseCaches.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/qt/OffscreenApp.h"
#include "tests/support/qt/PngBody.h"
#include "tests/support/qt/ScreenShot.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqml.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ondrel::test {
namespace {

std::string png(int width, int height, QColor color = QColor(0x4A, 0x90, 0xD9)) {
    return pngBody(width, height, color);
}

TestResponse image(std::string body, int status = 200) {
    TestResponse response;
    response.status = status;
    // The type says PNG whatever the body holds; the JPEG, GIF and SVG bodies below go out under
    // it as well, so a format has to be told from the bytes.
    response.headers = {{"Content-Type", "image/png"}};
    response.body = std::move(body);
    return response;
}

class LogoTest : public ::testing::Test {
protected:
    QString url(const std::string& path) const { return QString::fromStdString(server.url(path)); }
    // Runs the event loop until the fetch has settled the address; answers whether it found an image.
    std::optional<bool> settle(QSignalSpy& spy, const QString& address) {
        // The calls recorded so far are searched before waiting, so an address settled earlier is
        // answered at once. A test that asks for the same address twice must clear the spy in
        // between, or it gets the old answer. A round ends after 100 ms or at the next signal,
        // which bounds the wait at about 20 seconds.
        for (int round = 0; round < 200; ++round) {
            for (const QList<QVariant>& call : spy)
                if (call.at(0).toString() == address) return call.at(1).toBool();
            spy.wait(100);
        }
        // No answer in time equals neither true nor false, so both kinds of check fail.
        return std::nullopt;
    }

    QGuiApplication& app = offscreenApp();
    HttpTestServer server;
    // Declared after the server and before the spy, so it is destroyed while the server still
    // exists and after the spy has let go.
    LogoFetch fetch;
    QSignalSpy settled{&fetch, &LogoFetch::settled};
};

TEST_F(LogoTest, AnErrorStatusWithAnImageBodyShows) {
    server.serve("/logo.png", image(png(40, 30), 404));
    LogoLoader loader(fetch);
    QSignalSpy changed(&loader, &LogoLoader::imageChanged);
    loader.load(url("/logo.png"));
    EXPECT_TRUE(loader.image().isNull()) << "nothing before the answer";
    ASSERT_EQ(settle(settled, url("/logo.png")), true);
    EXPECT_EQ(loader.image().size(), QSize(40, 30));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LogoTest, AWebPageLeavesTheViewEmpty) {
    TestResponse page = TestResponse::text("<!DOCTYPE html><html><body>Not here</body></html>");
    page.headers = {{"Content-Type", "text/html"}};
    server.serve("/page", page);
    LogoLoader loader(fetch);
    loader.load(url("/page"));
    ASSERT_EQ(settle(settled, url("/page")), false);
    EXPECT_TRUE(loader.image().isNull());
    EXPECT_FALSE(fetch.cached(url("/page")));
}

TEST_F(LogoTest, ASecondViewShowsTheImageAtOnceWithoutARequest) {
    server.serve("/logo.png", image(png(20, 20)));
    LogoLoader first(fetch);
    first.load(url("/logo.png"));
    ASSERT_EQ(settle(settled, url("/logo.png")), true);
    ASSERT_EQ(server.requestCount("/logo.png"), 1u);

    LogoLoader second(fetch);
    second.load(url("/logo.png"));
    // No event loop runs between load() and this check, so the image must come straight from the
    // cache.
    EXPECT_EQ(second.image().size(), QSize(20, 20));
    EXPECT_EQ(server.requestCount("/logo.png"), 1u);
}

TEST_F(LogoTest, TwoViewsAskingAtOnceMakeOneRequest) {
    server.serve("/logo.png", image(png(16, 9)));
    LogoLoader first(fetch);
    LogoLoader second(fetch);
    first.load(url("/logo.png"));
    // The first request is still under way here, as its answer needs the event loop; the second
    // loader joins it.
    second.load(url("/logo.png"));
    ASSERT_EQ(settle(settled, url("/logo.png")), true);
    EXPECT_EQ(first.image().size(), QSize(16, 9));
    EXPECT_EQ(second.image().size(), QSize(16, 9));
    EXPECT_EQ(server.requestCount("/logo.png"), 1u);
}

TEST_F(LogoTest, OversizedAnswersAreDroppedBeforeDecoding) {
    // A real picture followed by padding: decoded, it would show.
    const std::string padded = png(10, 10) + std::string((size_t{2} << 20) + 1, '\0');
    server.serve("/big.png", image(padded));
    TestResponse chunked = image(padded);
    // A chunked body announces no length, so its size shows only while it arrives.
    chunked.chunked = true;
    server.serve("/big-chunked.png", chunked);
    // 4096 pixels is the longest side accepted: one more in either direction is refused, and the
    // 4096 x 2 picture shows.
    server.serve("/wide.png", image(png(4097, 1)));
    server.serve("/tall.png", image(png(1, 4097)));
    server.serve("/edge.png", image(png(4096, 2)));

    struct Row {
        const char* path;
        bool shows;
    };
    const Row rows[] = {{"/big.png", false},
                        {"/big-chunked.png", false},
                        {"/wide.png", false},
                        {"/tall.png", false},
                        {"/edge.png", true}};
    for (const Row& row : rows) {
        LogoLoader loader(fetch);
        loader.load(url(row.path));
        EXPECT_EQ(settle(settled, url(row.path)), row.shows) << row.path;
        EXPECT_EQ(!loader.image().isNull(), row.shows) << row.path;
    }
}

std::string encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes.toStdString();
}

// Half-transparent circles, as many as the hostile logo had: small on the wire, minutes to draw.
std::string circles(int count) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4096" height="4096">)";
    // Adding to 100000 keeps the colour at six digits, as #rrggbb needs. A circle takes at most 72
    // bytes, so 27,535 of them make about 1.98 million, under the 2 MiB limit of 2,097,152.
    for (int i = 0; i < count; ++i)
        svg += "<circle cx=\"" + std::to_string(i * 37 % 4096) + "\" cy=\"" + std::to_string(i * 91 % 4096) +
               "\" r=\"2000\" fill=\"#" + std::to_string(100000 + i % 899999) + "\" fill-opacity=\"0.5\"/>";
    return svg + "</svg>";
}

TEST_F(LogoTest, RasterFormatsShowAndAVectorPictureCountsAsNoLogo) {
    const QImage picture(24, 12, QImage::Format_RGB32);
    server.serve("/logo.png", image(png(24, 12)));
    server.serve("/logo.jpg", image(encoded(picture, "JPEG")));
    // Qt writes no GIF: a picture of two frames, 2 x 1 pixels, by hand.
    static constexpr char kGif[] =
        "GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
        "!\xf9\x04\x00\x0a\x00\x00\x00,\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00"
        "!\xf9\x04\x00\x0a\x00\x00\x00,\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00;";
    // The bytes contain zeros, so the length is given; without it the string would end at the
    // first one. The 1 taken off is the literal's own terminator.
    const std::string gif(kGif, sizeof kGif - 1);
    server.serve("/logo.gif", image(gif));
    server.serve("/small.svg", image(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="12"/>)"));
    struct Row {
        const char* path;
        bool shows;
    };
    std::vector<Row> rows{{"/logo.png", true}, {"/logo.jpg", true}, {"/small.svg", false}};
    // GIF reading and WebP writing depend on the installed Qt plugins, so these rows are added
    // where the format is supported.
    if (QImageReader::supportedImageFormats().contains("gif")) rows.push_back({"/logo.gif", true});
    if (QImageWriter::supportedImageFormats().contains("webp")) {
        server.serve("/logo.webp", image(encoded(picture, "WEBP")));
        rows.push_back({"/logo.webp", true});
    }
    for (const Row& row : rows) {
        LogoLoader loader(fetch);
        loader.load(url(row.path));
        EXPECT_EQ(settle(settled, url(row.path)), row.shows) << row.path;
        EXPECT_EQ(!loader.image().isNull(), row.shows) << row.path;
    }
    if (QImageReader::supportedImageFormats().contains("gif")) {
        const std::optional<QImage> first = LogoFetch::decode(QByteArray::fromStdString(gif), 4096);
        ASSERT_TRUE(first) << "a GIF shows its first frame";
        EXPECT_EQ(first->size(), QSize(2, 1));
    }
    EXPECT_EQ(LogoFetch::rasterFormat("<svg/>"), std::nullopt);
}

// A picture stored with an alpha channel it does not use is kept opaque, so it is drawn
// without blending; one with a see-through pixel keeps its alpha.
TEST(LogoDecodeTest, AnUnusedAlphaChannelIsDropped) {
    QImage opaque(8, 6, QImage::Format_ARGB32);
    opaque.fill(QColor(200, 40, 40));
    QImage seeThrough = opaque;
    // The copy shares its pixels until this write detaches it, so opaque stays opaque. The
    // see-through pixel is the last of the 8 x 6, so a scan from the top that stopped early would
    // miss it.
    seeThrough.setPixelColor(7, 5, QColor(200, 40, 40, 128));
    struct Row {
        const QImage& picture;
        QImage::Format format;
    };
    for (const Row& row :
         {Row{opaque, QImage::Format_RGB32}, Row{seeThrough, QImage::Format_ARGB32_Premultiplied}}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(row.picture.save(&buffer, "PNG"));
        const std::optional<QImage> decoded = LogoFetch::decode(bytes, 4096);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format(), row.format);
        EXPECT_EQ(decoded->pixelColor(0, 0), QColor(200, 40, 40));
    }
}

TEST_F(LogoTest, AHeavyVectorLogoIsNoLogoAndTheQuitWaitsForNothing) {
    const std::string svg = circles(27'535);
    ASSERT_LT(svg.size(), size_t{2} << 20) << "within the size limit, as the hostile one was";
    server.serve("/circles.svg", image(svg));
    auto own = std::make_unique<LogoFetch>();
    QSignalSpy ownSettled(own.get(), &LogoFetch::settled);
    LogoLoader loader(*own);
    // The differing queries make four separate addresses, so they do not count as one picture
    // asked for four times; the loader adds a fifth.
    for (int i = 0; i < 4; ++i)
        own->fetch(url("/circles.svg?" + std::to_string(i)), [](const QImage&) {});
    loader.load(url("/circles.svg"));
    QTest::qWait(2000);
    EXPECT_EQ(settle(ownSettled, url("/circles.svg")), false);
    EXPECT_TRUE(loader.image().isNull());

    // The logos go on while they wait: a raster logo still comes.
    server.serve("/after.png", image(png(6, 6)));
    loader.load(url("/after.png"));
    EXPECT_EQ(settle(ownSettled, url("/after.png")), true);

    const QElapsedTimer quit = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // Ends the fetcher after the heavy addresses were asked for; a destructor that waited for
    // minutes of drawing would break the one-second limit.
    own.reset();
    EXPECT_LT(quit.elapsed(), 1000);
}

TEST_F(LogoTest, NoAddressClearsTheImage) {
    server.serve("/logo.png", image(png(8, 8)));
    LogoLoader loader(fetch);
    loader.load(url("/logo.png"));
    ASSERT_EQ(settle(settled, url("/logo.png")), true);
    for (const QString& address :
         {QString(), QStringLiteral("not a url"), QStringLiteral("ftp://127.0.0.1/x.png")}) {
        // Comes from the cache, so the image is back at once and the clearing that follows has
        // something to remove. The three addresses are empty, not a URL and of a scheme other than
        // HTTP.
        loader.load(url("/logo.png"));
        ASSERT_FALSE(loader.image().isNull());
        loader.load(address);
        EXPECT_TRUE(loader.image().isNull()) << address.toStdString();
    }
}

TEST_F(LogoTest, AnAnswerForAViewThatIsGoneStillFillsTheCache) {
    server.serve("/logo.png", image(png(12, 12)));
    auto loader = std::make_unique<LogoLoader>(fetch);
    loader->load(url("/logo.png"));
    // The loader dies before the event loop has run, so the answer finds no view. The request does
    // not depend on the loader and is carried through to the cache.
    loader.reset();
    ASSERT_EQ(settle(settled, url("/logo.png")), true);
    ASSERT_TRUE(fetch.cached(url("/logo.png")));
    EXPECT_EQ(fetch.cached(url("/logo.png"))->size(), QSize(12, 12));
}

TEST_F(LogoTest, AClearOfTheCachesDropsTheKeptImages) {
    server.serve("/logo.png", image(png(12, 12)));
    LogoLoader loader(fetch);
    loader.load(url("/logo.png"));
    ASSERT_EQ(settle(settled, url("/logo.png")), true);
    ASSERT_TRUE(fetch.cached(url("/logo.png")));
    // Static and not handed the fetch, so the fetch's cache must take part in this shared
    // clearing.
    ResponseCaches::clearAll();
    EXPECT_FALSE(fetch.cached(url("/logo.png")));
}

TEST_F(LogoTest, AFailedRequestIsAskedAgainByTheNextView) {
    LogoLoader loader(fetch);
    loader.load(url("/later.png"));
    ASSERT_EQ(settle(settled, url("/later.png")), false);
    // Without this, settle() would return the recorded false from the first try.
    settled.clear();
    server.serve("/later.png", image(png(5, 5)));
    loader.load(url("/later.png"));
    ASSERT_EQ(settle(settled, url("/later.png")), true);
    EXPECT_EQ(server.requestCount("/later.png"), 2u);
}

TEST(LogoCacheTest, KeepsTheMostRecentlyUsedWithinItsBudget) {
    const QImage tile(50, 50, QImage::Format_ARGB32); // 10,000 bytes
    LogoCache cache(30'000);
    cache.insert("a", tile);
    cache.insert("b", tile);
    cache.insert("c", tile);
    EXPECT_TRUE(cache.find("a")); // now the most recent
    cache.insert("d", tile);
    EXPECT_TRUE(cache.find("a"));
    EXPECT_FALSE(cache.find("b")) << "the least recently used went";
    EXPECT_TRUE(cache.find("c"));
    EXPECT_TRUE(cache.find("d"));
    EXPECT_EQ(cache.bytes(), 30'000u);

    // 100 x 100 x 4 = 40,000 bytes exceed the budget. The image is turned away without evicting
    // the others, so the three tiles keep their 30,000.
    cache.insert("huge", QImage(100, 100, QImage::Format_ARGB32));
    EXPECT_FALSE(cache.find("huge")) << "an image above the whole budget is not kept";
    EXPECT_EQ(cache.bytes(), 30'000u);
}

// Sizes a picture is decoded at for a view: no larger than it is drawn, never above its own.
TEST(DrawnSizeTest, DecodesNoLargerThanTheViewDrawsThePicture) {
    struct Case {
        QSize natural;
        DrawnSize drawn;
        QSize decoded;
    };
    // With true the picture covers the view, taking the larger of the two ratios; with false it
    // fits inside, taking the smaller. 800 x 900 for 150 x 225 has 0.1875 and 0.25: covering gives
    // 200 x 225, fitting 150 x 168.75, cut to 168. A ratio above 1 is not applied.
    for (const Case& c : std::vector<Case>{
             {{600, 900}, {{150, 225}, true}, {150, 225}},
             {{600, 900}, {{165, 247}, true}, {165, 247}}, // covers: the wider side decides
             {{800, 900}, {{150, 225}, true}, {200, 225}},
             {{800, 900}, {{150, 225}, false}, {150, 168}}, // fits inside
             {{100, 150}, {{150, 225}, true}, {100, 150}},  // never enlarged
             {{600, 900}, {{}, true}, {600, 900}},          // no size: the whole picture
         })
        EXPECT_EQ(c.drawn.decodedOf(c.natural), c.decoded) << c.natural.width() << "x" << c.natural.height();
}

// A poster is decoded at the size its view draws it; a larger view of the same address gets a
// larger decode, and the smaller view is still served by it.
TEST_F(LogoTest, APictureIsDecodedAtTheSizeItsViewDrawsIt) {
    server.serve("/poster.png", image(png(600, 900)));
    LogoLoader small(fetch);
    small.load(url("/poster.png"), DrawnSize{{150, 225}, true});
    ASSERT_EQ(settle(settled, url("/poster.png")), true);
    EXPECT_EQ(small.image().size(), QSize(150, 225));
    EXPECT_EQ(fetch.cached(url("/poster.png"))->size(), QSize(150, 225));

    settled.clear();
    LogoLoader large(fetch);
    // The cached 150 x 225 is too small for this view, so the address is requested again and the
    // larger decode takes its place. The third view asks for the small size and accepts the larger
    // image, which leaves the count at 2.
    large.load(url("/poster.png"), DrawnSize{{300, 450}, true});
    ASSERT_EQ(settle(settled, url("/poster.png")), true);
    EXPECT_EQ(large.image().size(), QSize(300, 450));
    LogoLoader again(fetch);
    again.load(url("/poster.png"), DrawnSize{{150, 225}, true});
    EXPECT_EQ(again.image().size(), QSize(300, 450)) << "served from the cache at once";
    EXPECT_EQ(server.requestCount("/poster.png"), 2u);
}

// A view handed another address drops the old picture at once, and the late answer for the
// address it left never replaces the new one.
TEST_F(LogoTest, AnAnswerForAnAddressTheViewLeftIsNotShown) {
    server.serve("/first.png", image(png(10, 10, QColor(Qt::red))));
    TestResponse slow = image(png(10, 10, QColor(Qt::blue)));
    // Sent in pieces of 16 bytes, 20 ms apart, so the answer is still on its way when the loader
    // returns to the first address.
    slow.dripBytes = 16;
    slow.dripIntervalMs = 20;
    server.serve("/slow.png", slow);
    LogoLoader loader(fetch);
    loader.load(url("/first.png"));
    ASSERT_EQ(settle(settled, url("/first.png")), true);
    loader.load(url("/slow.png"));
    EXPECT_TRUE(loader.image().isNull());
    loader.load(url("/first.png"));
    ASSERT_FALSE(loader.image().isNull());
    // The colour check means something once the late answer has arrived; before that, red would
    // prove nothing.
    ASSERT_EQ(settle(settled, url("/slow.png")), true);
    EXPECT_EQ(loader.image().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(LogoTest, LogoViewsShowTheirImagesScaledToFit) {
    server.serve("/wide.png", image(png(160, 40, QColor(0xE8, 0x5D, 0x12))));
    server.serve("/tall.png", image(png(30, 90, QColor(0x5F, 0xB2, 0x3A))));
    // Has to be registered before the engine meets the import of Ondrel.Views.
    qmlRegisterType<LogoView>("Ondrel.Views", 1, 0, "LogoView");
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("logos", &fetch);
    engine.rootContext()->setContextProperty("wideUrl", url("/wide.png"));
    engine.rootContext()->setContextProperty("tallUrl", url("/tall.png"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Ondrel.Views
        Window {
            width: 320; height: 120; visible: true; color: "#161C24"
            Row {
                x: 10; y: 10; spacing: 10
                Rectangle { width: 140; height: 100; color: "#232B36"
                    LogoView { objectName: "wide"; anchors.fill: parent; url: wideUrl } }
                Rectangle { width: 140; height: 100; color: "#232B36"
                    LogoView { objectName: "tall"; anchors.fill: parent; url: tallUrl } }
            }
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    auto* wide = root->findChild<QObject*>("wide");
    auto* tall = root->findChild<QObject*>("tall");
    ASSERT_TRUE(window && wide && tall);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return wide->property("loaded").toBool() && tall->property("loaded").toBool(); }, 10'000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage shot = window->grabWindow();
    saveShot(shot);
    // The wide logo fills the width of its box, centred in height; the tall one the height.
    EXPECT_EQ(shot.pixelColor(80, 60), QColor(0xE8, 0x5D, 0x12));
    // 160 x 40 in a box of 140 x 100 scales by 0.875 to 140 x 35 and, centred, covers y 42.5 to
    // 77.5, so y 15 shows the box.
    EXPECT_EQ(shot.pixelColor(80, 15), QColor(0x23, 0x2B, 0x36));
    EXPECT_EQ(shot.pixelColor(230, 60), QColor(0x5F, 0xB2, 0x3A));
    // The second box starts at x 160. 30 x 90 is enlarged by 100 / 90 to about 33 x 100, centred
    // on x 230, so it spans about 213 to 247 and leaves the box's left edge bare.
    EXPECT_EQ(shot.pixelColor(160, 60), QColor(0x23, 0x2B, 0x36));
}

} // namespace
} // namespace ondrel::test
