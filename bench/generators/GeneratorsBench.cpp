/*
 * Runs the M3U, Xtream and XMLTV writers under Google Benchmark and reports their throughput. Each
 * benchmark calls the write function directly instead of the cached input function, so every
 * iteration generates the data again. The iterations overwrite one scratch file, which is removed
 * after the loop.
 */
#include "bench/gen/BenchInput.h"
#include "bench/gen/M3uGen.h"
#include "bench/gen/XmltvGen.h"
#include "bench/gen/XtreamGen.h"

#include <benchmark/benchmark.h>
#include <filesystem>

// Times the input generators, so a benchmark's first run knows what making its input costs.
namespace ondrel::bench {
namespace {

// Uses names of their own in the generated folder, so removing them leaves the cached inputs
// alone.
std::filesystem::path scratch(const char* name) {
    return generatedFolder() / name;
}

void BM_GenM3u(benchmark::State& state) {
    auto file = scratch("gen-check.m3u");
    M3uGenOptions options;
    options.entries = static_cast<size_t>(state.range(0));
    options.crlf = true;
    options.bom = true;
    M3uGenCounts counts;
    for (auto _ : state)
        counts = writeM3u(file, options);
    // Multiplies the size of the last pass by the number of passes, which holds because the
    // options stay the same throughout.
    state.SetBytesProcessed(static_cast<int64_t>(counts.bytes * state.iterations()));
    state.counters["live"] = static_cast<double>(counts.live);
    state.counters["films"] = static_cast<double>(counts.films);
    state.counters["episodes"] = static_cast<double>(counts.episodes);
    std::filesystem::remove(file);
}
BENCHMARK(BM_GenM3u)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GenXtream(benchmark::State& state) {
    auto file = scratch("gen-check.json");
    // The argument is the enum value, so only values of XtreamSection may be registered below.
    auto section = static_cast<XtreamSection>(state.range(0));
    XtreamGenOptions options;
    options.streams = 20000;
    XtreamGenCounts counts;
    for (auto _ : state)
        counts = writeXtreamStreams(file, section, options);
    state.SetBytesProcessed(static_cast<int64_t>(counts.bytes * state.iterations()));
    state.SetLabel(section == XtreamSection::Live  ? "get_live_streams"
                   : section == XtreamSection::Vod ? "get_vod_streams"
                                                   : "get_series");
    std::filesystem::remove(file);
}
BENCHMARK(BM_GenXtream)
    ->Arg(static_cast<int>(XtreamSection::Live))
    ->Arg(static_cast<int>(XtreamSection::Vod))
    ->Arg(static_cast<int>(XtreamSection::Series))
    ->Unit(benchmark::kMillisecond);

// Argument 0 writes plain XML and 1 gzip, both with 200 channels of 48 programmes, 9,600 in all.
void BM_GenXmltv(benchmark::State& state) {
    bool gzip = state.range(0) != 0;
    auto file = scratch(gzip ? "gen-check.xml.gz" : "gen-check.xml");
    XmltvGenOptions options;
    options.channels = 200;
    options.programmesPerChannel = 48;
    options.gzip = gzip;
    XmltvGenCounts counts;
    for (auto _ : state)
        counts = writeXmltv(file, options);
    // The bytes are counted before compression, so both rates refer to the same amount of XML and
    // can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(counts.bytes * state.iterations()));
    state.SetLabel(gzip ? "gzip" : "plain");
    std::filesystem::remove(file);
}
BENCHMARK(BM_GenXmltv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel::bench
