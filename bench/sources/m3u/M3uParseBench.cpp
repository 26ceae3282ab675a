#include "gen/BenchInput.h"
#include "gen/M3uGen.h"
#include "sources/m3u/M3UParser.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Parse and kind typing of a whole playlist, beside a bare line scan of the same bytes.
namespace ondrel::bench {
namespace {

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
        std::printf("read live=%zu films=%zu series=%zu episodes=%zu bytes=%zu valid=%d\n",
                    catalog.channels.size(), catalog.vod.size(), catalog.series.size(), episodes, body.size(),
                    catalog.valid ? 1 : 0);
        std::fflush(stdout);
        return body;
    }();
    return text;
}

void BM_M3uParse(benchmark::State& state) {
    const std::string& text = playlistText();
    for (auto _ : state) {
        auto catalog = M3UParser::parseAll(text, 1, true);
        benchmark::DoNotOptimize(catalog.fp);
        // Freeing the result is the caller's business, not the parse's.
        state.PauseTiming();
        catalog = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_M3uParse)->Unit(benchmark::kMillisecond);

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
