#include "app/engine/VideoView.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

// The luminance sample of a full-HD picture (32 x 18 grey levels, each the mean of a
// 60 x 60 box), beside a plain box filter over the same buffer: the ratio is what the
// sampler's reduction costs over the simplest one.
namespace ondrel {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kOutWidth = 32;
constexpr int kOutHeight = 18;

// The player's buffer: rows and lines padded to multiples of 32, a busy picture in it.
const VideoView::Frame& frame() {
    static const VideoView::Frame frame = [] {
        QImage image(kWidth, (kHeight + 31) / 32 * 32, QImage::Format_RGB32);
        uint32_t state = 20261219;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                state = state * 1664525u + 1013904223u;
                line[x] = qRgb((x / 8 + (state >> 24)) & 0xff, (y / 4) & 0xff, (state >> 16) & 0xff);
            }
        }
        return VideoView::Frame{image, QSize(kWidth, kHeight), 1};
    }();
    return frame;
}

void BM_SampleLuma(benchmark::State& state) {
    const VideoView::Frame& f = frame();
    for (auto _ : state) {
        auto picture = VideoView::greyPicture(f, QSize(kOutWidth, kOutHeight));
        benchmark::DoNotOptimize(picture);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_SampleLuma)->Unit(benchmark::kMicrosecond);

// One output pixel at a time, every pixel of its box read and weighed.
void BM_SampleLuma_Reference(benchmark::State& state) {
    const QImage& image = frame().image;
    const int boxWidth = kWidth / kOutWidth;
    const int boxHeight = kHeight / kOutHeight;
    for (auto _ : state) {
        std::vector<uint8_t> out(size_t{kOutWidth} * kOutHeight);
        for (int r = 0; r < kOutHeight; ++r) {
            for (int c = 0; c < kOutWidth; ++c) {
                uint64_t sum = 0;
                for (int y = r * boxHeight; y < (r + 1) * boxHeight; ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                    for (int x = c * boxWidth; x < (c + 1) * boxWidth; ++x)
                        sum += 77u * qRed(line[x]) + 150u * qGreen(line[x]) + 29u * qBlue(line[x]);
                }
                const uint64_t count = uint64_t{256} * boxWidth * boxHeight;
                out[size_t(r * kOutWidth + c)] = static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_SampleLuma_Reference)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ondrel
