/*
 * Tests the reduction of a video frame to a small grey picture, first on frames built in memory,
 * then through the view's snapshot requests, and last on a real film played from a loopback
 * server. The reduction answers one byte per output pixel, row after row, or nothing when the
 * frame cannot be used. In the view a request is answered later through the main thread's queue,
 * so these tests must run the event loop between asking and taking.
 */
#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::waitUntil;

// A frame as the player leaves it: rows and lines padded to multiples of 32.
VideoView::Frame frameOf(int width, int height, const std::function<QRgb(int x, int y)>& pixel) {
    QImage image((width + 31) / 32 * 32, (height + 31) / 32 * 32, QImage::Format_RGB32);
    // Only the visible part is painted below, and a new QImage is uninitialised; the fill gives
    // the padding a known colour.
    image.fill(Qt::black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixel(x, y));
    // The image is larger than the picture, 1920x1088 for 1920x1080, so the visible size has to
    // travel beside it.
    return {image, QSize(width, height), 1};
}

QRgb grey(int level) {
    return qRgb(level, level, level);
}

TEST(GreyPictureTest, AGradientBecomesTheMeanOfEachBox) {
    // Full HD, left black to right white: each of the 32 columns covers 60 pixels.
    const auto frame = frameOf(1920, 1080, [](int x, int) { return grey(x * 255 / 1919); });
    const auto picture = VideoView::greyPicture(frame, QSize(32, 18));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), 576u);
    for (int c = 0; c < 32; ++c) {
        double mean = 0;
        for (int x = c * 60; x < c * 60 + 60; ++x)
            mean += x * 255 / 1919;
        mean /= 60;
        // Column 0 averages levels 0 to 7 to about 3.42. Rounding to a whole level can move the
        // result by up to 0.5, which the tolerance of 0.6 just covers.
        for (int r = 0; r < 18; ++r)
            EXPECT_NEAR((*picture)[size_t(r * 32 + c)], mean, 0.6) << "column " << c << " row " << r;
    }
}

TEST(GreyPictureTest, RowsRunFromTheTopDown) {
    const auto frame = frameOf(320, 180, [](int, int y) { return grey(y < 90 ? 200 : 20); });
    const auto picture = VideoView::greyPicture(frame, QSize(32, 18));
    ASSERT_TRUE(picture);
    EXPECT_EQ((*picture)[0], 200);
    EXPECT_EQ((*picture)[8 * 32 + 5], 200);
    EXPECT_EQ((*picture)[9 * 32 + 5], 20);
    EXPECT_EQ((*picture)[17 * 32 + 31], 20);
}

TEST(GreyPictureTest, LumaWeightsAndEdgeCases) {
    struct Row {
        const char* name;
        QRgb colour;
        int level;
    };
    // The levels fit weights of 77, 150 and 29 out of 256, rounded: full red gives 76.7, green
    // 149.4 and blue 28.9. The weights add up to 256, so white stays at 255.
    const Row rows[] = {{"red", qRgb(255, 0, 0), 77},
                        {"green", qRgb(0, 255, 0), 149},
                        {"blue", qRgb(0, 0, 255), 29},
                        {"white", qRgb(255, 255, 255), 255}};
    for (const Row& row : rows) {
        const auto picture =
            VideoView::greyPicture(frameOf(100, 50, [&](int, int) { return row.colour; }), QSize(32, 18));
        ASSERT_TRUE(picture) << row.name;
        for (uint8_t level : *picture)
            ASSERT_EQ(level, row.level) << row.name;
    }
    // The padding past the visible picture is black and never counted.
    const auto padded =
        VideoView::greyPicture(frameOf(33, 19, [](int, int) { return grey(255); }), QSize(32, 18));
    // The 33x19 picture lies in a 64x32 buffer, and neither side divides evenly into 32x18 boxes.
    // A single black padding pixel weighed into a box at the right or lower edge would pull it
    // below 255.
    ASSERT_TRUE(padded);
    for (uint8_t level : *padded)
        ASSERT_EQ(level, 255);
    // A picture smaller than the output repeats its pixels.
    const auto small =
        VideoView::greyPicture(frameOf(2, 1, [](int x, int) { return grey(x ? 250 : 10); }), QSize(4, 2));
    EXPECT_EQ(small, (std::vector<uint8_t>{10, 10, 250, 250, 10, 10, 250, 250}));

    EXPECT_FALSE(VideoView::greyPicture(VideoView::Frame{}, QSize(32, 18)));
    VideoView::Frame tooBig = frameOf(10, 10, [](int, int) { return grey(0); });
    // The buffer of this frame is only 32 pixels wide.
    tooBig.size = QSize(100, 10);
    EXPECT_FALSE(VideoView::greyPicture(tooBig, QSize(32, 18))) << "a size past the buffer is not read";
}

TEST(SnapshotTest, AnswersComeBackToTheMainThreadAndAreTakenOnce) {
    VideoView view;
    const QSize size(4, 2);
    EXPECT_FALSE(view.takeSnapshot(size)) << "nothing was asked";
    view.requestSnapshot(size);
    // The answer comes through the main thread's queue, which has not run yet.
    EXPECT_FALSE(view.snapshotReady(size));
    ASSERT_TRUE(waitUntil([&] { return view.snapshotReady(size); }));
    // An answer belongs to the size it was asked for.
    EXPECT_FALSE(view.snapshotReady(QSize(2, 2)));
    EXPECT_FALSE(view.takeSnapshot(size)) << "the view has no picture";
    // Taking uses up the answer even when it holds no picture, so a new request is needed.
    EXPECT_FALSE(view.snapshotReady(size));

    // Taken before its answer came: the answer is dropped when it comes. The reductions run
    // one after another, so once a later request is answered the earlier answer came too.
    view.requestSnapshot(size);
    EXPECT_FALSE(view.takeSnapshot(size));
    view.requestSnapshot(QSize(2, 2));
    ASSERT_TRUE(waitUntil([&] { return view.snapshotReady(QSize(2, 2)); }));
    EXPECT_FALSE(view.snapshotReady(size));
}

// The player on a gradient film: the sample shows the gradient, one call late.
class LumaGradientTest : public ::testing::Test {
protected:
    // Answers an empty path on failure, because GoogleTest's ASSERT macros work only in functions
    // returning void; the test itself checks for it. Luma rises with the column, to about 127 in
    // the middle, and both colour channels stay at the neutral 128, which makes the film grey.
    static std::filesystem::path gradient(const test::TempDir& folder) {
        const std::filesystem::path out = folder / "gradient.ts";
        test::ChildProcess ffmpeg({"ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                   "nullsrc=size=320x180:rate=25:duration=10,geq=lum='X*255/W':cb=128:cr=128",
                                   "-pix_fmt", "yuv420p", "-c:v", "mpeg2video", "-q:v", "2", "-f", "mpegts",
                                   out.string()},
                                  {});
        if (ffmpeg.exitCode(std::chrono::seconds(60)) != 0) return {};
        return out;
    }

    test::TempDir folder;
    test::HttpTestServer server;
    MemoryPreferences preferences;
    test::ManualClock clock;
    test::ManualTimerSource timers;
    // The engine holds on to the controller, clock and timers, so it is declared after them and
    // destroyed first.
    std::unique_ptr<PlayerController> controller = test::makeController(preferences, clock);
    AutoEngine engine{*controller, clock, timers};
};

TEST_F(LumaGradientTest, TheSampleOfAGradientFilmRisesFromLeftToRight) {
    const auto film = gradient(folder);
    ASSERT_FALSE(film.empty()) << "ffmpeg could not make the gradient";
    test::serveWithRanges(server, "/movie/u/p/7.ts", film);
    engine.open(StreamItem{"7", "Gradient", "Film", StreamItem::Kind::movie, server.url("/movie/u/p/7.ts"),
                           std::nullopt, std::nullopt});
    // Sampling waits for a decoded frame, since playing alone does not yet mean there is a picture
    // to reduce.
    ASSERT_TRUE(waitUntil([&] {
        return controller->hasVideoOutput() && controller->isPlaying() &&
               !controller->view().latestFrame().image.isNull();
    }));
    EXPECT_FALSE(engine.sampleLuma(32, 18)) << "the first call only asks";
    clock.advance(600);
    ASSERT_TRUE(waitUntil([&] { return controller->view().snapshotReady(QSize(32, 18)); }));
    const auto picture = engine.sampleLuma(32, 18);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), 576u);
    for (int r = 0; r < 18; ++r) {
        const uint8_t* row = picture->data() + r * 32;
        // The outer columns cover 10 film pixels each, with luma 0 to 7 on the left and 247 to 254
        // on the right; the limits leave room for the codec and the colour conversion.
        EXPECT_LT(row[0], 20) << "row " << r;
        EXPECT_GT(row[31], 230) << "row " << r;
        // Neighbouring columns are about 8 levels apart, so a drop of up to 3 is put down to
        // coding noise: 97 after 100 passes, 96 does not.
        for (int c = 1; c < 32; ++c)
            EXPECT_GE(row[c] + 3, row[c - 1]) << "row " << r << " column " << c;
    }
    // This QImage only points at the sample's bytes, so the sample must outlive it. The fast
    // scaling turns each level into a sharp 10x10 block in the saved picture.
    const QImage shot(picture->data(), 32, 18, 32, QImage::Format_Grayscale8);
    test::saveScreen(shot.scaled(320, 180, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace
} // namespace ondrel
