#include "bench/gen/FreshProcess.h"
#include "core/net/Http.h"
#include "tests/support/HttpTestServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <stdexcept>
#include <string>

// Peak resident memory of one answer body held in memory against the memory cap (512 MiB by
// default), each case alone in a fresh process: an endless body, refused at the cap, and a
// body of 256 MiB without a length, taken whole (Arg 0 is the floor: the process and its
// loopback server without a transfer). The reference receives the same body with libcurl into
// a string reserved to its final size beforehand: the least any contiguous body can take.
namespace ondrel {
namespace {

constexpr size_t kPiece = size_t{64} << 10;
constexpr uint64_t kCap = net::HttpLimits::defaultMemoryBytes;

// Body MiB of a case; 0 stands for the floor, -1 for an endless body.
test::TestResponse body(int64_t mebibytes) {
    test::TestResponse response;
    response.generator = [left = mebibytes < 0
                                     ? UINT64_MAX
                                     : uint64_t(mebibytes) << 20]() mutable -> std::optional<std::string> {
        if (left == 0) return std::nullopt;
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, kPiece));
        if (left != UINT64_MAX) left -= piece;
        return std::string(piece, 'b');
    };
    return response;
}

void ours(const std::string& url) {
    net::HttpClient client;
    net::HttpRequest request;
    request.url = url;
    try {
        client.fetch(request);
    } catch (const net::HttpError&) {
        // The endless body ends at the cap, as it should; only the memory counts here.
    }
}

size_t intoReserved(char* data, size_t size, size_t count, void* target) {
    auto* text = static_cast<std::string*>(target);
    if (text->size() + size * count > kCap) return 0;
    text->append(data, size * count);
    return size * count;
}

void reference(const std::string& url, int64_t mebibytes) {
    std::string text;
    text.reserve(mebibytes < 0 ? kCap : size_t(mebibytes) << 20);
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &intoReserved);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    benchmark::DoNotOptimize(text.data());
}

// "<ours|reference> <MiB>" in a fresh process, with its own loopback server.
[[maybe_unused]] const bool capCaseDefined = bench::fresh::define("http-cap", [](const std::string& text) {
    const size_t space = text.find(' ');
    const int64_t mebibytes = std::stoll(text.substr(space + 1));
    test::HttpTestServer server;
    server.serve("/body", body(mebibytes));
    if (mebibytes == 0) return;
    if (text.substr(0, space) == "ours")
        ours(server.url("/body"));
    else
        reference(server.url("/body"), mebibytes);
});

void run(benchmark::State& state, const char* kind) {
    double peak = 0;
    for (auto _ : state)
        peak = bench::fresh::peakMb("http-cap", std::string(kind) + " " + std::to_string(state.range(0)));
    state.counters["peak_rss_MB"] = peak;
    state.counters["cap_MB"] = static_cast<double>(kCap) / 1e6;
}

void BM_HttpCapPeakRss(benchmark::State& state) {
    run(state, "ours");
}
BENCHMARK(BM_HttpCapPeakRss)
    ->ArgName("body_MiB")
    ->Arg(0)
    ->Arg(-1)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_HttpCapPeakRss_Reference(benchmark::State& state) {
    run(state, "reference");
}
BENCHMARK(BM_HttpCapPeakRss_Reference)
    ->ArgName("body_MiB")
    ->Arg(-1)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace ondrel
