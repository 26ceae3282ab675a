// One half-second tick of a live session's stall machinery: the tick ring takes the sample, the
// stream rate its interval, and the session takes a snapshot of the 120 ticks; beside it a plain
// deque that takes the same sample and is averaged. Goal: under 20 µs, within three times the deque.
#include "core/health/trace/StallTick.h"
#include "core/health/trace/StallTickRing.h"
#include "core/health/trace/StreamRate.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <deque>

using namespace ondrel;

namespace {

constexpr size_t TICKS = 120;
constexpr int64_t TICK_MS = 500;
constexpr int64_t BYTES_PER_TICK = 312'500; // a 5 Mbit/s stream
constexpr int64_t BUFFERED_MS = 8000;

// The samples of a steady stream, half a second apart.
struct Stream {
    int64_t t = 1'000'000;
    int64_t bytes = 0;
    void next() {
        t += TICK_MS;
        bytes += BYTES_PER_TICK;
    }
};

void BM_TickRing(benchmark::State& state) {
    StallTickRing ring(TICKS);
    StreamRate rate;
    Stream stream;
    // The start-up burst is kept out; then the ring fills.
    while (ring.snapshot().size() < TICKS) {
        stream.next();
        if (const auto tick = ring.onTick(stream.t, stream.bytes, BUFFERED_MS, true, true))
            rate.onTick(*tick);
    }
    for (auto _ : state) {
        stream.next();
        if (const auto tick = ring.onTick(stream.t, stream.bytes, BUFFERED_MS, true, true))
            rate.onTick(*tick);
        const auto ticks = ring.snapshot();
        benchmark::DoNotOptimize(ticks.data());
        benchmark::DoNotOptimize(rate.kbps());
    }
    if (ring.snapshot().size() != TICKS || !rate.reliable()) state.SkipWithError("the ring did not fill");
}

void BM_TickRing_Reference(benchmark::State& state) {
    std::deque<StallTick> ticks;
    Stream stream;
    for (auto _ : state) {
        stream.next();
        ticks.push_back(StallTick{stream.t, TICK_MS, BYTES_PER_TICK, BUFFERED_MS, true, true});
        if (ticks.size() > TICKS) ticks.pop_front();
        double sum = 0;
        for (const StallTick& tick : ticks)
            sum += tick.kbps();
        benchmark::DoNotOptimize(sum / static_cast<double>(ticks.size()));
    }
}

} // namespace

BENCHMARK(BM_TickRing);
BENCHMARK(BM_TickRing_Reference);
