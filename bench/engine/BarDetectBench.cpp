#include "core/engine/BarDetector.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

// Black-bar detection on one sample of the size the callers take, beside the plainest way to
// get the same counts: one scan along the rows, then one down the columns.
namespace ondrel {
namespace {

constexpr int W = BarDetector::W;
constexpr int H = BarDetector::H;

// A letterboxed frame: 27 black rows above and below a noisy picture.
const std::vector<uint8_t>& frame() {
    static const std::vector<uint8_t> luma = [] {
        std::vector<uint8_t> values(static_cast<size_t>(W * H), 0);
        std::mt19937 random(42);
        std::uniform_int_distribution<int> level(0, 255);
        for (int y = 27; y < H - 27; ++y)
            for (int x = 0; x < W; ++x)
                values[static_cast<size_t>(y * W + x)] = static_cast<uint8_t>(level(random));
        return values;
    }();
    return luma;
}

void BM_BarDetect(benchmark::State& state) {
    const std::vector<uint8_t>& luma = frame();
    for (auto _ : state) {
        BarDetector::Sample sample = BarDetector::detectLuma(luma, W, H);
        benchmark::DoNotOptimize(sample);
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_BarDetect);

void BM_BarDetect_Reference(benchmark::State& state) {
    const std::vector<uint8_t>& luma = frame();
    std::vector<uint32_t> rows(H);
    std::vector<uint32_t> columns(W);
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) {
            uint32_t count = 0;
            for (int x = 0; x < W; ++x)
                count += luma[static_cast<size_t>(y * W + x)] >= 17;
            rows[static_cast<size_t>(y)] = count;
        }
        for (int x = 0; x < W; ++x) {
            uint32_t count = 0;
            for (int y = 0; y < H; ++y)
                count += luma[static_cast<size_t>(y * W + x)] >= 17;
            columns[static_cast<size_t>(x)] = count;
        }
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(columns.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_BarDetect_Reference);

} // namespace
} // namespace ondrel
