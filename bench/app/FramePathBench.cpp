#include "app/engine/PlayerController.h"
#include "app/engine/VideoSurface.h"
#include "app/engine/VideoView.h"
#include "bench/app/BareVlc.h"
#include "core/base/Clock.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>
#include <vlc/vlc.h>

// Process CPU time per decoded frame of a full-HD live stream played from the loopback server:
// through the program's controller, video view and a surface in a shown window (the window
// tests' offscreen platform and software renderer, where the picture becomes a pixmap the
// renderer draws), beside bare libVLC with the same options and chroma at the stream's size whose
// callbacks only copy each frame into a buffer. libVLC offers the format callback the decoder's
// padded size (1920x1090 here); the program answers the visible one, so neither side scales. Both play in
// real time, so the time is the wall time of the frames measured; what counts is the counter.
namespace ondrel {
namespace {

constexpr unsigned kWidth = 1920;
constexpr unsigned kHeight = 1080;
// Frames played before measuring: the player settles its output and the window its nodes.
constexpr uint64_t kWarmFrames = 50;
// Five seconds of pictures at 25 frames a second.
constexpr uint64_t kFramesPerIteration = 125;
constexpr int kIterations = 3;
constexpr int kTimeoutMs = 30000;

// 30 s of 1080p H.264 at 25 fps with a moving test picture and a steady 6 Mbit/s, as a
// broadcaster sends it, in MPEG-TS; made once and kept between runs.
std::filesystem::path stream() {
    const QString source = QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=30").arg(kWidth).arg(kHeight);
    return bench::ffmpegInput(
        "frame-path-1080p25.ts",
        QStringLiteral("-f lavfi -i %1 -c:v libx264 -preset veryfast -profile:v high "
                       "-pix_fmt yuv420p -g 50 -b:v 6M -maxrate 6M -bufsize 12M -f mpegts")
            .arg(source)
            .split(QLatin1Char(' ')));
}

// The stream as a live channel of the loopback server.
struct Channel {
    test::HttpTestServer server;
    std::string url;
    Channel() {
        test::TestResponse response;
        response.headers = {{"Content-Type", "video/mp2t"}};
        response.file = stream();
        server.serve("/live/u/p/1.ts", response);
        url = server.url("/live/u/p/1.ts");
    }
};

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Sums the iterations and reports them.
class Tally {
public:
    explicit Tally(benchmark::State& state)
        : state_(state) {}
    void begin(uint64_t frames) {
        frames_ = frames;
        cpu_ = processCpuSeconds();
        wall_ = std::chrono::steady_clock::now();
    }
    void end(uint64_t frames) {
        state_.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count());
        cpuTotal_ += processCpuSeconds() - cpu_;
        framesTotal_ += frames - frames_;
    }
    void report() {
        if (framesTotal_ == 0) return;
        state_.counters["cpu_us_per_frame"] = cpuTotal_ * 1e6 / double(framesTotal_);
        state_.counters["frames"] = double(framesTotal_);
    }

private:
    benchmark::State& state_;
    uint64_t frames_ = 0;
    double cpu_ = 0;
    std::chrono::steady_clock::time_point wall_;
    double cpuTotal_ = 0;
    uint64_t framesTotal_ = 0;
};

// Runs the main thread's event loop, as the program does, until the view has shown `frames`
// pictures in all; false when the time ran out first.
bool playUntil(const VideoView& view, uint64_t frames) {
    if (view.latestFrame().serial >= frames) return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    QObject::connect(&view, &VideoView::frameArrived, &loop, [&] {
        if (view.latestFrame().serial >= frames) loop.exit(0);
    });
    timeout.start(kTimeoutMs);
    return loop.exec() == 0;
}

void BM_FramePath(benchmark::State& state) {
    // The window tests' platform and renderer, in an application that ends with the benchmark:
    // one left to the process's exit crashes in Qt's clean-up.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    int argc = 1;
    char name[] = "bench_app";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    Channel channel;
    MemoryPreferences preferences;
    const auto controller = std::make_unique<PlayerController>(preferences, Clock::system());
    libvlc_audio_output_set(controller->mp(), "adummy");
    QQuickWindow window;
    window.resize(int(kWidth), int(kHeight));
    VideoSurface surface(window.contentItem());
    surface.setSize(QSizeF(kWidth, kHeight));
    surface.setController(controller.get());
    window.show();
    uint64_t rendered = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&rendered] { ++rendered; });

    const VideoView& view = controller->view();
    controller->open(QUrl(QString::fromStdString(channel.url)), true, QStringLiteral("Bench"), 0);
    if (!playUntil(view, kWarmFrames)) return state.SkipWithError("no pictures came");

    Tally tally(state);
    uint64_t renderedMeasured = 0;
    for (auto _ : state) {
        const uint64_t from = view.latestFrame().serial;
        const uint64_t renderedFrom = rendered;
        tally.begin(from);
        if (!playUntil(view, from + kFramesPerIteration)) return state.SkipWithError("the pictures stopped");
        tally.end(view.latestFrame().serial);
        renderedMeasured += rendered - renderedFrom;
    }
    tally.report();
    state.counters["rendered"] = double(renderedMeasured);
    controller->stop();
}
BENCHMARK(BM_FramePath)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);

// The plainest video output libVLC offers: one buffer to decode into, copied out whole.
struct CopySink {
    static constexpr unsigned pitch = (kWidth * 4 + 31u) & ~31u;
    std::vector<unsigned char> decoded = std::vector<unsigned char>(size_t{pitch} * kHeight);
    std::vector<unsigned char> latest = std::vector<unsigned char>(size_t{pitch} * kHeight);
    std::mutex lock;
    std::condition_variable arrived;
    uint64_t frames = 0;

    static void* lockCallback(void* opaque, void** planes) {
        planes[0] = static_cast<CopySink*>(opaque)->decoded.data();
        return nullptr;
    }
    static void displayCallback(void* opaque, void* /*picture*/) {
        auto* sink = static_cast<CopySink*>(opaque);
        std::memcpy(sink->latest.data(), sink->decoded.data(), sink->latest.size());
        {
            std::lock_guard guard(sink->lock);
            ++sink->frames;
        }
        sink->arrived.notify_one();
    }
    uint64_t count() {
        std::lock_guard guard(lock);
        return frames;
    }
    bool waitFor(uint64_t total) {
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, std::chrono::milliseconds(kTimeoutMs),
                                [&] { return frames >= total; });
    }
};

void BM_FramePath_Reference(benchmark::State& state) {
    Channel channel;
    // Released in reverse: the player stops and ends its callbacks before the sink goes.
    CopySink sink;
    bench::BareVlc vlc;
    libvlc_video_set_callbacks(vlc.player(), &CopySink::lockCallback, nullptr, &CopySink::displayCallback,
                               &sink);
    libvlc_video_set_format(vlc.player(), "RV32", kWidth, kHeight, CopySink::pitch);
    vlc.play(channel.url);
    if (!sink.waitFor(kWarmFrames)) return state.SkipWithError("no pictures came");

    Tally tally(state);
    for (auto _ : state) {
        const uint64_t from = sink.count();
        tally.begin(from);
        if (!sink.waitFor(from + kFramesPerIteration)) return state.SkipWithError("the pictures stopped");
        tally.end(sink.count());
    }
    tally.report();
    vlc.stop();
}
BENCHMARK(BM_FramePath_Reference)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
