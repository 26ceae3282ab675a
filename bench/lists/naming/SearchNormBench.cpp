/*
 * Times search normalization over generated film titles, beside a loop that does only ICU
 * lower-casing and decomposition on the same titles. The list is built once, on first use, and
 * both benchmarks fetch it before their timed loop. Both add up the byte lengths of their results,
 * so each result has to be produced in full.
 */
#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"
#include "core/lists/naming/SearchNorm.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <vector>

namespace {

using ondrel::bench::Rng;

// The bytes are read as unsigned because plain char may be signed, and a byte such as 0xC3 would
// then be negative and pass as ASCII. An empty string counts as ASCII.
bool ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// 200,000 film titles as catalogs carry them: the generator's names of every language with
// prefixes, years and tags; four in five are pure ASCII.
std::vector<std::string> makeTitles() {
    // These views are used after the loop that fills them, so the generator's names must outlive
    // that loop. Both pools need at least one name, since titles are drawn from each.
    std::vector<std::string_view> plain;
    std::vector<std::string_view> other;
    for (const auto& lang : ondrel::bench::languages())
        for (std::string_view film : lang.films)
            (ascii(film) ? plain : other).push_back(film);
    // Repeated empty entries are weights: 3 of 7 ASCII heads and 2 of 6 others add nothing. These
    // heads and all tails must stay ASCII, or the planned share of pure ASCII titles would shrink.
    const std::vector<std::string_view> asciiHeads = {"", "", "", "DE | ", "EN - ", "4K | ", "MULTI: "};
    const std::vector<std::string_view> otherHeads = {"", "", "TR | ", "AR | ", "ΕΛ | ", "RU ➾ "};
    const std::vector<std::string_view> tails = {"", "", " [Multi-Sub]", " 4K", " (DE)", " - HD", "  "};
    Rng rng(0x5EA2C401ull);
    std::vector<std::string> out;
    out.reserve(200'000);
    for (size_t i = 0; i < 200'000; ++i) {
        // Every fifth title, starting with the first, takes a non-ASCII name: 40,000 of the
        // 200,000.
        const bool isAscii = i % 5 != 0;
        const auto& names = isAscii ? plain : other;
        const auto& heads = isAscii ? asciiHeads : otherHeads;
        std::string t(heads[rng.below(heads.size())]);
        t += names[rng.below(names.size())];
        if (rng.percent(60)) t += " (" + std::to_string(rng.range(1950, 2025)) + ")";
        t += tails[rng.below(tails.size())];
        // Adds a leading blank to some titles, as the last tail adds trailing ones, so that
        // trimming is exercised too.
        if (rng.percent(10)) t = " " + t;
        out.push_back(std::move(t));
    }
    return out;
}

const std::vector<std::string>& titles() {
    static const std::vector<std::string> t = [] {
        auto v = makeTitles();
        size_t plain = 0;
        for (const auto& s : v)
            plain += ascii(s);
        std::printf("film titles: %zu generated, %zu pure ASCII\n", v.size(), plain);
        return v;
    }();
    return t;
}

void BM_SearchNorm(benchmark::State& state) {
    const auto& ts = titles();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& t : ts)
            bytes += ondrel::SearchNorm::normalize(t).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ts.size()));
}
BENCHMARK(BM_SearchNorm)->Unit(benchmark::kMillisecond);

// ICU alone on every title: lower-casing under de_DE and canonical decomposition, UTF-8 in and out.
void BM_SearchNorm_Reference(benchmark::State& state) {
    const auto& ts = titles();
    // A named locale keeps the result independent of the machine's default; under a Turkish one,
    // "I" would become a dotless "ı".
    const icu::Locale german("de", "DE");
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        state.SkipWithError("no NFD");
        return;
    }
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& t : ts) {
            icu::UnicodeString text = icu::UnicodeString::fromUTF8(t);
            text.toLower(german);
            std::string out;
            nfd->normalize(text, status).toUTF8String(out);
            bytes += out.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ts.size()));
}
BENCHMARK(BM_SearchNorm_Reference)->Unit(benchmark::kMillisecond);

} // namespace
