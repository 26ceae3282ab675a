#include "bench/gen/BenchInput.h"
#include "bench/gen/M3uGen.h"
#include "core/records/RecordHash.h"
#include "core/sources/m3u/M3UBuilder.h"
#include "core/sources/m3u/M3UParser.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Parse and kind typing of a whole playlist, beside a bare line scan of the same bytes.
namespace ondrel::bench {
namespace {

// A hash over every field of the result, printed so that a faster parse can be seen to give
// the same catalog.
size_t resultHash(const M3UCatalog& catalog) {
    detail::RecordHasher h;
    for (const auto& c : catalog.channels)
        h.add(c);
    for (const auto& v : catalog.vod)
        h.add(v);
    for (const auto& s : catalog.series) {
        h.add(s.series);
        for (const auto& e : s.episodes)
            h.add(e.id)
                .add(e.season)
                .add(e.episode)
                .add(e.title)
                .add(e.plot)
                .add(e.poster)
                .add(e.durationSecs)
                .add(e.releaseDate)
                .add(e.streamUrl);
    }
    const M3UTyping& t = catalog.typing;
    h.add(catalog.fp).add(catalog.valid).add(t.bare).add(t.bareLive).add(t.bareVod).add(t.bareSeries);
    h.add(t.ambiguousLive).add(t.flatSignals);
    return h.value();
}

const std::string& playlistText() {
    static const std::string text = [] {
        auto file = inputFile() ? *inputFile() : m3uInput(100000);
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + file.string());
        std::ostringstream buffer;
        buffer << in.rdbuf();
        std::string body = buffer.str();
        auto catalog = M3UParser::parseAll(body, 1, true);
        size_t episodes = 0;
        for (const auto& s : catalog.series)
            episodes += s.episodes.size();
        std::printf("read live=%zu films=%zu series=%zu episodes=%zu bytes=%zu valid=%d result=%016zx\n",
                    catalog.channels.size(), catalog.vod.size(), catalog.series.size(), episodes, body.size(),
                    catalog.valid ? 1 : 0, resultHash(catalog));
        std::fflush(stdout);
        return body;
    }();
    return text;
}

// The parse as a caller pays for it: the result is freed inside the timed loop.
void BM_M3uParse(benchmark::State& state) {
    const std::string& text = playlistText();
    for (auto _ : state) {
        auto catalog = M3UParser::parseAll(text, 1, true);
        benchmark::DoNotOptimize(catalog.fp);
        catalog = {};
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_M3uParse)->Unit(benchmark::kMillisecond);

// BM_M3uParse with the whole text read and the records made on the calling thread alone.
void BM_M3uParse_OneThread(benchmark::State& state) {
    const std::string& text = playlistText();
    for (auto _ : state) {
        auto catalog = m3u::parseInPieces(text, 1, true, 1);
        benchmark::DoNotOptimize(catalog.fp);
        catalog = {};
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_M3uParse_OneThread)->Unit(benchmark::kMillisecond);

// Only the freeing of a parsed result, to tell its share of BM_M3uParse.
void BM_M3uParse_Free(benchmark::State& state) {
    const std::string& text = playlistText();
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = M3UParser::parseAll(text, 1, true);
        benchmark::DoNotOptimize(catalog.fp);
        state.ResumeTiming();
        catalog = {};
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_M3uParse_Free)->Unit(benchmark::kMillisecond);

void BM_M3uParse_Reference(benchmark::State& state) {
    const std::string& text = playlistText();
    for (auto _ : state) {
        size_t lines = 0;
        const char* at = text.data();
        const char* end = at + text.size();
        while (const void* found = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
            ++lines;
            at = static_cast<const char*>(found) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_M3uParse_Reference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel::bench

namespace ondrel::bench {
namespace {

// One "#EXTINF" line of n attributes (about 15 bytes each), as a hostile playlist sends it.
std::string manyAttributes(size_t n) {
    std::string text = "#EXTM3U\n#EXTINF:-1";
    text.reserve(20 + n * 16);
    for (size_t i = 0; i < n; ++i)
        text += " k" + std::to_string(i) + "=\"v\"";
    text += " group-title=\"G\",Name\nhttp://h.example/live/u/p/1.ts\n";
    return text;
}

// The attribute scan must stay linear in the line's length.
void BM_M3uManyAttributes(benchmark::State& state) {
    const std::string text = manyAttributes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto catalog = M3UParser::parseAll(text, 1, true);
        benchmark::DoNotOptimize(catalog.fp);
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_M3uManyAttributes)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace ondrel::bench
