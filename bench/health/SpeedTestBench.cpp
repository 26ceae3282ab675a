// The download speed test against the loopback stand-in paced at 1,000 Mbit/s, beside a bare
// libcurl download of the same bytes: the test's figure should match the bare rate, its thread
// should stay well under one core, and the peak memory should not grow with the body.
#include "core/health/http/ProbeSession.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/VerdictEngine.h"
#include "tests/support/SpeedTestStandin.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <curl/curl.h>
#include <fstream>
#include <future>
#include <string>
#include <sys/resource.h>
#include <thread>

using namespace ondrel;

namespace {

// Megabits per second. At this rate the 100,000,000 bytes of the bare download take 0.8 s.
constexpr double LINE_MBPS = 1000;

double seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Counts only the calling thread, so two readings can be subtracted only when both come from the
// same thread.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return seconds(t);
}

// User plus system time summed over the threads of the process, so work done beside the test
// thread shows up here and not in the thread's own figure.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A field of /proc/self/status in MB ("VmHWM", "VmRSS").
double statusMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    // The match must start the line and include the colon. The number after it is in kB: stod
    // skips the padding and stops at the unit, so "VmRSS:   20480 kB" gives 20.0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Lets the peak resident size start again from the current one.
void resetPeak() {
    // Writing 5 makes Linux set VmHWM back to the current resident size. The temporary stream is
    // flushed and closed at the end of the statement, so a reading that follows sees the new peak.
    std::ofstream("/proc/self/clear_refs") << "5";
}

test::SpeedTestStandin& pacedStandin() {
    static test::SpeedTestStandin standin;
    static const bool paced = [] {
        test::SpeedTestStandin::Behaviour line;
        line.rateMbps = LINE_MBPS;
        standin.setDown(line);
        return true;
    }();
    (void)paced;
    return standin;
}

// CPU, time and memory of the iterations, as counters.
class Meter {
public:
    // The peak is reset before the resident size is read, so later growth is measured from this
    // point. The wall clock is read last to keep the /proc reading out of it.
    Meter() {
        resetPeak();
        rssBefore_ = statusMb("VmRSS");
        thread_ = threadCpuSeconds();
        process_ = processCpuSeconds();
        wall_ = std::chrono::steady_clock::now();
    }
    // Must run on the thread that built the meter, after the loop. CPU seconds over wall seconds
    // give cores in use: 0.24 s of CPU in 2.4 s is 0.1 of a core.
    void report(benchmark::State& state) const {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        state.counters["test_thread_cores"] = (threadCpuSeconds() - thread_) / wall;
        state.counters["process_cores"] = (processCpuSeconds() - process_) / wall;
        state.counters["peak_growth_MB"] = statusMb("VmHWM") - rssBefore_;
    }

private:
    double rssBefore_ = 0;
    double thread_ = 0;
    double process_ = 0;
    std::chrono::steady_clock::time_point wall_;
};

void BM_SpeedTestLoopback(benchmark::State& state) {
    auto& standin = pacedStandin();
    auto session = std::make_shared<ProbeSession>();
    const std::string url = standin.url(SpeedProbe::URL_CHUNK);
    double mbps = 0;
    int64_t bytes = 0;
    const Meter meter;
    for (auto _ : state) {
        SpeedProbe::Handle handle;
        const SpeedProbe::Result r = SpeedProbe::runCancellable(*session, handle, url, SpeedProbe::HARD_MS);
        if (handle.error) state.SkipWithError(handle.error->c_str());
        mbps += r.mbps;
        bytes += r.bytes;
    }
    meter.report(state);
    state.counters["Mbps"] = mbps / static_cast<double>(state.iterations());
    state.SetBytesProcessed(bytes);
}

void BM_SpeedTestLoopback_StallTime(benchmark::State& state) {
    auto& standin = pacedStandin();
    auto session = std::make_shared<ProbeSession>();
    const std::string url = standin.url(SpeedProbe::URL_CHUNK);
    double mbps = 0;
    int64_t bytes = 0;
    const Meter meter;
    for (auto _ : state) {
        SpeedProbe::Handle handle;
        // A new engine for each run, because it judges from the points it has been fed.
        VerdictEngine engine(std::nullopt, 8000.0, false);
        const SpeedProbe::Result r = SpeedProbe::runVerdict(
            *session, handle, engine, [] { return int64_t{0}; }, url, ChainDecision::NO_BYTE_CAP,
            SpeedProbe::HARD_MS, {}, nullptr);
        if (handle.error) state.SkipWithError(handle.error->c_str());
        mbps += r.mbps;
        bytes += r.bytes;
    }
    meter.report(state);
    state.counters["Mbps"] = mbps / static_cast<double>(state.iterations());
    state.SetBytesProcessed(bytes);
}

// libcurl alone, the same 100,000,000 bytes from the same stand-in, timed from the first byte.
void BM_SpeedTestLoopback_Reference(benchmark::State& state) {
    auto& standin = pacedStandin();
    const std::string url = standin.url("/__down?bytes=" + std::to_string(SpeedProbe::MAX_TEST_BYTES));
    double mbps = 0;
    int64_t bytes = 0;
    const Meter meter;
    for (auto _ : state) {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Discards the body. Returning the full size tells libcurl that all was taken; less would
        // abort the transfer. The plus turns the lambda into a plain function pointer, which the
        // variadic call needs.
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION,
            +[](char*, size_t size, size_t count, void*) -> size_t { return size * count; });
        const CURLcode code = curl_easy_perform(curl);
        curl_off_t start = 0;
        curl_off_t total = 0;
        curl_off_t got = 0;
        // These values belong to the handle, so they are read before the cleanup frees it.
        curl_easy_getinfo(curl, CURLINFO_STARTTRANSFER_TIME_T, &start);
        curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &total);
        curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &got);
        curl_easy_cleanup(curl);
        if (code != CURLE_OK) state.SkipWithError(curl_easy_strerror(code));
        // Bits per microsecond equal Mbit/s: 100,000,000 bytes in 800,000 µs after the first byte
        // give 1000.
        mbps += static_cast<double>(got) * 8.0 / static_cast<double>(total - start);
        bytes += got;
    }
    meter.report(state);
    state.counters["Mbps"] = mbps / static_cast<double>(state.iterations());
    state.SetBytesProcessed(bytes);
}

// From a cancel on another thread to the return of a test whose line stalled.
void BM_SpeedTestCancelLatency(benchmark::State& state) {
    test::SpeedTestStandin standin;
    test::SpeedTestStandin::Behaviour stall;
    stall.stallAfterBytes = 1'000'000;
    standin.setDown(stall);
    auto session = std::make_shared<ProbeSession>();
    const std::string url = standin.url(SpeedProbe::URL_CHUNK);
    double totalMs = 0;
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A promise can be fulfilled only once, so each iteration makes its own. The callback
        // shares ownership, which keeps it alive as long as the callback is.
        auto holding = std::make_shared<std::promise<void>>();
        standin.setOnHold([holding] { holding->set_value(); });
        SpeedProbe::Handle handle;
        std::chrono::steady_clock::time_point ended;
        std::thread test([&] {
            SpeedProbe::runCancellable(*session, handle, url, SpeedProbe::HARD_MS);
            ended = std::chrono::steady_clock::now();
        });
        holding->get_future().wait();
        state.ResumeTiming();
        const auto cancelledAt = std::chrono::steady_clock::now();
        handle.cancel();
        test.join();
        // The end time is written by the test thread and read only after the join, so there is no
        // race. It is taken there so that thread exit is not counted.
        const double ms = std::chrono::duration<double, std::milli>(ended - cancelledAt).count();
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
    }
    state.counters["cancel_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["worst_cancel_ms"] = worstMs;
}

} // namespace

BENCHMARK(BM_SpeedTestLoopback)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpeedTestLoopback_StallTime)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpeedTestLoopback_Reference)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time, because the benchmark thread mostly waits in the join and its CPU time would say
// little about the delay.
BENCHMARK(BM_SpeedTestCancelLatency)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
