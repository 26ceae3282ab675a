#include "core/guide/EpgClock.h"
#include "core/session/overlay/PanelRows.h"

#include <benchmark/benchmark.h>
#include <vector>

// The catch-up panel of a channel with a week of programmes: 450 rows with their day headers
// and time spans. Beside it, the floor: the 450 start dates alone, written with the same
// locale and pattern by one formatter.
namespace ondrel {
namespace {

constexpr int kProgrammes = 450;
constexpr int64_t kFirstStart = 1'709'251'200; // 1 March 2024, 00:00 UTC

std::vector<EpgEvent> week() {
    std::vector<EpgEvent> events;
    events.reserve(kProgrammes);
    const int64_t step = 7 * 86'400 / kProgrammes; // about 22 minutes each, over 7 days
    for (int i = 0; i < kProgrammes; ++i) {
        const int64_t start = kFirstStart + i * step;
        events.push_back(EpgEvent{.epgChannelId = "eins.de",
                                  .startSec = start,
                                  .endSec = start + step,
                                  .title = "Programme " + std::to_string(i)});
    }
    return events;
}

void BM_ArchivePanelRows(benchmark::State& state) {
    const std::vector<EpgEvent> events = week();
    for (auto _ : state) {
        PanelRows::Panel panel = PanelRows::archive("DE: Das Erste", events, events[200], "de");
        benchmark::DoNotOptimize(panel);
    }
}
BENCHMARK(BM_ArchivePanelRows)->Unit(benchmark::kMicrosecond);

void BM_ArchivePanelRows_Reference(benchmark::State& state) {
    const std::vector<EpgEvent> events = week();
    for (auto _ : state) {
        const EpgClock::DateText dayText("EEEE, d. MMMM", "de");
        std::vector<std::string> days;
        days.reserve(events.size());
        for (const EpgEvent& e : events)
            days.push_back(dayText.of(e.startSec));
        benchmark::DoNotOptimize(days);
    }
}
BENCHMARK(BM_ArchivePanelRows_Reference)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ondrel
