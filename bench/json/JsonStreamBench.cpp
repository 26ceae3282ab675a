#include "bench/gen/BenchInput.h"
#include "bench/gen/FreshProcess.h"
#include "bench/gen/XtreamGen.h"
#include "core/json/JsonFields.h"
#include "core/json/JsonStream.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

// The streaming reader over a film list of 100,000 objects, beside nlohmann::json::parse of
// the whole file. Each also reports the peak resident size of one pass, measured in a fresh
// process of this program, so that neither sees the other's peak nor what the run grew before.
namespace ondrel {
namespace {

namespace fs = std::filesystem;

constexpr size_t kFilms = 100'000;

const fs::path& input() {
    static const fs::path file = [] {
        fs::path f =
            bench::inputFile() ? *bench::inputFile() : bench::xtreamInput(bench::XtreamSection::Vod, kFilms);
        int64_t objects = 0;
        JsonStream::forEachObject(f, [&](int64_t, const nlohmann::json&) { ++objects; });
        std::printf("input %s: %ju bytes, %lld objects\n", f.c_str(),
                    static_cast<uintmax_t>(fs::file_size(f)), static_cast<long long>(objects));
        return f;
    }();
    return file;
}

// Touches the fields a film row parser reads, so both sides do the same work per object.
int64_t readRow(const nlohmann::json& o) {
    return optLong(o, "num", 0) +
           static_cast<int64_t>(optString(o, "stream_id").size() + optString(o, "name").size());
}

void streamPass(const fs::path& file, int64_t& sum, int64_t& objects) {
    JsonStream::forEachObject(file, [&](int64_t, const nlohmann::json& o) {
        sum += readRow(o);
        ++objects;
    });
}

void wholePass(const fs::path& file, int64_t& sum, int64_t& objects) {
    std::ifstream in(file, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json all = nlohmann::json::parse(body);
    for (const auto& o : all) {
        sum += readRow(o);
        ++objects;
    }
}

// One pass over the file named, each alone in a fresh process of this program.
[[maybe_unused]] const bool streamCaseDefined =
    bench::fresh::define("json-stream", [](const std::string& file) {
        int64_t sum = 0, objects = 0;
        streamPass(file, sum, objects);
        benchmark::DoNotOptimize(sum);
    });
[[maybe_unused]] const bool wholeCaseDefined =
    bench::fresh::define("json-whole", [](const std::string& file) {
        int64_t sum = 0, objects = 0;
        wholePass(file, sum, objects);
        benchmark::DoNotOptimize(sum);
    });

void report(benchmark::State& state, int64_t objects, double peak) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(input())));
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["peak_MiB"] = peak;
}

void BM_JsonStreamVodList(benchmark::State& state) {
    input();
    const double peak = bench::fresh::peakMb("json-stream", input().string());
    int64_t objects = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        objects = 0;
        streamPass(input(), sum, objects);
        benchmark::DoNotOptimize(sum);
    }
    report(state, objects, peak);
}
BENCHMARK(BM_JsonStreamVodList)->Unit(benchmark::kMillisecond);

void BM_JsonStreamVodList_Reference(benchmark::State& state) {
    input();
    const double peak = bench::fresh::peakMb("json-whole", input().string());
    int64_t objects = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        objects = 0;
        wholePass(input(), sum, objects);
        benchmark::DoNotOptimize(sum);
    }
    report(state, objects, peak);
}
BENCHMARK(BM_JsonStreamVodList_Reference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
