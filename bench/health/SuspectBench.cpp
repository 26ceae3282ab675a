// Looking a source up among the suspect marks as the live session does on every tune and
// failover, through the real preference file, beside a bare in-memory set of the same size:
// once the marks are parsed, a lookup should stay near the bare set's cost however many there are.
#include "core/base/KvStore.h"
#include "core/health/recovery/SuspectCopies.h"
#include "core/prefs/DefaultsKv.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <string>
#include <unordered_set>
#include <vector>

using namespace ondrel;

namespace {

constexpr int64_t NOW = 1'767'225'600'000;
constexpr int PROBES = 64;

std::string channelId(int i) {
    return std::to_string(10'000 + i);
}

std::string streamUrl(int i) {
    return "http://provider.example:8080/live/viewer/secret/" + std::to_string(500'000 + i) + ".ts";
}

// Every other probe is a marked source; the rest are siblings that are not.
std::vector<std::pair<std::string, std::string>> probes(int marks) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int p = 0; p < PROBES; ++p) {
        const int i = (p * 7919) % marks;
        out.emplace_back(channelId(i), p % 2 ? streamUrl(i) : streamUrl(i + marks));
    }
    return out;
}

void BM_IsSuspect(benchmark::State& state) {
    const int marks = static_cast<int>(state.range(0));
    test::TempDir dir;
    FilePreferences preferences(dir / "preferences.json");
    // Written in one piece: marking one by one would rewrite the file for every mark.
    std::string stored;
    for (int i = 0; i < marks; ++i) {
        if (i) stored += '\n';
        stored += channelId(i) + '\x01' + SuspectCopies::urlHash(streamUrl(i)) + '\x01' +
                  std::to_string(NOW + 86'400'000);
    }
    preferences.set(SuspectCopies::COPIES_KEY, std::move(stored));

    const test::ManualClock clock{NOW};
    SuspectCopies set(std::make_shared<DefaultsKv>(preferences), clock, SuspectCopies::COPIES_TTL_MS,
                      std::string(SuspectCopies::COPIES_KEY));
    const auto lookups = probes(marks);
    int found = 0;
    for (const auto& [scope, url] : lookups)
        found += set.isSuspect(scope, url);
    if (found != PROBES / 2) state.SkipWithError("the marks were not read back");

    size_t next = 0;
    for (auto _ : state) {
        const auto& [scope, url] = lookups[next++ % PROBES];
        benchmark::DoNotOptimize(set.isSuspect(scope, url));
    }
    state.SetLabel(std::to_string(preferences.text(SuspectCopies::COPIES_KEY)->size()) + " stored bytes");
}

void BM_IsSuspect_Reference(benchmark::State& state) {
    const int marks = static_cast<int>(state.range(0));
    std::unordered_set<std::string> set;
    for (int i = 0; i < marks; ++i)
        set.insert(channelId(i) + '\x01' + streamUrl(i));
    std::vector<std::string> lookups;
    for (const auto& [scope, url] : probes(marks))
        lookups.push_back(scope + '\x01' + url);

    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.contains(lookups[next++ % PROBES]));
}

} // namespace

BENCHMARK(BM_IsSuspect)->Arg(10)->Arg(1'000)->Arg(10'000);
BENCHMARK(BM_IsSuspect_Reference)->Arg(10)->Arg(1'000)->Arg(10'000);
