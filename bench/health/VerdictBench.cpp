// One check of the stall-time verdict engine late in a ten-second test, as the test runs it every
// 100 ms, over a fast line read in small pieces, beside a naive check that recomputes every
// window from all the points. Goal: under 1 ms at 6,000 points and under 10 ms at 70,000, and
// faster than the naive check at both sizes.
#include "bench/gen/Rng.h"
#include "core/base/Quantile.h"
#include "core/health/speed/SpeedProbeSampler.h"
#include "core/health/speed/VerdictEngine.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <span>
#include <vector>

using namespace ondrel;

namespace {

using Point = SpeedProbeSampler::Point;

constexpr int64_t AT_MS = 9'999; // the last check before the hard limit
constexpr double PLAYER_MBPS = 4.0;

// `count` reads evenly spread over the test, at about 400 Mbit/s with a little jitter.
std::vector<Point> line(int count) {
    bench::Rng rng(count);
    std::vector<Point> points;
    points.reserve(static_cast<size_t>(count));
    int64_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t t = static_cast<int64_t>(i + 1) * AT_MS / count;
        const int64_t per = 500'000'000 / count;
        bytes += per - per / 20 + static_cast<int64_t>(rng.below(static_cast<uint64_t>(per / 10) + 1));
        points.push_back({t, bytes});
    }
    return points;
}

VerdictEngine engineOver(const std::vector<Point>& points) {
    VerdictEngine engine(std::nullopt, 5000, false);
    for (const Point& p : points)
        engine.feed(p.t, p.bytes);
    return engine;
}

// The byte count at t with a pass over every point, the first late enough one taken at the end.
int64_t naiveBytesAt(const std::vector<Point>& points, int64_t t) {
    if (points.empty()) return 0;
    if (points.front().t >= t) return points.front().bytes;
    std::optional<size_t> late;
    for (size_t i = 1; i < points.size(); ++i)
        if (!late && points[i].t >= t) late = i;
    if (!late) return points.back().bytes;
    const Point& p = points[*late];
    const Point& q = points[*late - 1];
    if (p.t == q.t) return p.bytes;
    return q.bytes + static_cast<int64_t>(static_cast<__int128>(p.bytes - q.bytes) * (t - q.t) / (p.t - q.t));
}

// The settled-or-choppy judgement of the engine over windows recomputed naively.
std::optional<VerdictOutcome> naiveCheck(const std::vector<Point>& points, int64_t t) {
    std::vector<double> w;
    for (int64_t left = SpeedProbeSampler::SKIP_MS; left + SpeedProbeSampler::SUB_MS <= t;
         left += SpeedProbeSampler::SUB_MS)
        w.push_back(static_cast<double>(naiveBytesAt(points, left + SpeedProbeSampler::SUB_MS) -
                                        naiveBytesAt(points, left)) *
                    8.0 * 4.0 / 1'000'000.0);
    const double figure = PLAYER_MBPS + Quantile::type7(w, 0.9);
    if (VerdictEngine::settled(w) && !VerdictEngine::choppy(w))
        return VerdictOutcome{VerdictOutcome::Kind::SETTLED, figure, figure, t};
    return std::nullopt;
}

void BM_VerdictCheck(benchmark::State& state) {
    const std::vector<Point> points = line(static_cast<int>(state.range(0)));
    const VerdictEngine engine = engineOver(points);
    const std::optional<VerdictOutcome> outcome = engine.check(AT_MS, PLAYER_MBPS, PLAYER_MBPS);
    if (outcome != naiveCheck(points, AT_MS)) state.SkipWithError("the engine and the naive check disagree");
    state.SetLabel(outcome ? "settled" : "no verdict yet");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.check(AT_MS, PLAYER_MBPS, PLAYER_MBPS));
}

void BM_VerdictCheck_Reference(benchmark::State& state) {
    const std::vector<Point> points = line(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(naiveCheck(points, AT_MS));
}

} // namespace

BENCHMARK(BM_VerdictCheck)->Arg(6'000)->Arg(70'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerdictCheck_Reference)->Arg(6'000)->Arg(70'000)->Unit(benchmark::kMicrosecond);
