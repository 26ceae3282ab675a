#include "bench/gen/BenchInput.h"
#include "bench/gen/XtreamGen.h"

#include "core/json/JsonFields.h"
#include "core/json/JsonStream.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The streaming reader over a film list of 100,000 objects, beside nlohmann::json::parse of
// the whole file. Each also reports the peak resident size of one pass, measured in a
// child process so that neither sees the other's peak.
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

long peakKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs one pass in a fresh child and answers its peak resident size in MiB.
double peakOfOnePass(const std::function<void()>& pass) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        pass();
        long kib = peakKib();
        ssize_t ignored = ::write(fds[1], &kib, sizeof kib);
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    long kib = -1;
    if (::read(fds[0], &kib, sizeof kib) != static_cast<ssize_t>(sizeof kib)) kib = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return static_cast<double>(kib) / 1024.0;
}

// Touches the fields a film row parser reads, so both sides do the same work per object.
int64_t readRow(const nlohmann::json& o) {
    return optLong(o, "num", 0) +
           static_cast<int64_t>(optString(o, "stream_id").size() + optString(o, "name").size());
}

void streamPass(int64_t& sum, int64_t& objects) {
    JsonStream::forEachObject(input(), [&](int64_t, const nlohmann::json& o) {
        sum += readRow(o);
        ++objects;
    });
}

void wholePass(int64_t& sum, int64_t& objects) {
    std::ifstream in(input(), std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json all = nlohmann::json::parse(body);
    for (const auto& o : all) {
        sum += readRow(o);
        ++objects;
    }
}

void report(benchmark::State& state, int64_t objects, double peak) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(input())));
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["peak_MiB"] = peak;
}

void BM_JsonStreamVodList(benchmark::State& state) {
    input();
    const double peak = peakOfOnePass([] {
        int64_t s = 0, n = 0;
        streamPass(s, n);
    });
    int64_t objects = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        objects = 0;
        streamPass(sum, objects);
        benchmark::DoNotOptimize(sum);
    }
    report(state, objects, peak);
}
BENCHMARK(BM_JsonStreamVodList)->Unit(benchmark::kMillisecond);

void BM_JsonStreamVodList_Reference(benchmark::State& state) {
    input();
    const double peak = peakOfOnePass([] {
        int64_t s = 0, n = 0;
        wholePass(s, n);
    });
    int64_t objects = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        objects = 0;
        wholePass(sum, objects);
        benchmark::DoNotOptimize(sum);
    }
    report(state, objects, peak);
}
BENCHMARK(BM_JsonStreamVodList_Reference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
