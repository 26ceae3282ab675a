/*
 * Measures how fast group titles are decoded, over one generated list that is built on first use
 * and shared by the three benchmarks. One runs the label step by itself, one runs the label step
 * and then the identity rules on its result, and one runs a single ICU regex search per title as a
 * yardstick. Each fetches the list before its timed loop, adds up a number taken from the results
 * and hands the sum to DoNotOptimize, so that the work cannot be optimized away.
 */
#include "core/lists/groups/GroupIdentityParser.h"
#include "core/lists/groups/TvGroupLabels.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unordered_set>
#include <vector>

namespace {

// 20,000 distinct group titles in the shapes providers write: code prefixes, brackets, country and
// region words, language words, flags, trailing codes and plain topics, in many scripts.
std::vector<std::string> makeTitles() {
    // Repeated entries act as weights: the empty head stands here three times, so 3 draws in 32
    // give a title without a prefix.
    const std::vector<std::string> heads = {
        "DE | ",     "TR: ",      "|FR| ",       "[UK] ",          "EX-YU ➾ ",
        "AR | ",     "EL | ",     "VIP | ",      "USA | ",         "GER - ",
        "🇩🇪 ",       "🇹🇷 ",       "⭐ ",          "Deutschland | ", "Türkiye ",
        "Россия | ", "Ελλάδα ",   "السعودية | ", "ARABIC | ",      "ENGLISH: ",
        "Balkan ",   "Latino ➾ ", "AFRICA | ",   "İstanbul ",      "",
        "",          "",          "NL» ",        "(PL) ",          "Kurdi ",
        "日本 | ",   "Arabic "};
    const std::vector<std::string> topics = {
        "Sport",   "Fußball",    "Nachrichten", "Cinéma",    "Séries", "Ulusal",        "Belgesel",
        "Çocuk",   "Ταινίες",    "Αθλητικά",    "Кино",      "Спорт",  "Новости",       "أفلام",
        "رياضة",   "Películas",  "Deportes",    "Novelas",   "Calcio", "Documentaries", "Music",
        "Filmovi", "Wiadomości", "Hírek",       "Nyheter",   "Știri",  "Kids",          "Movies",
        "News",    "Dizi",       "Anime",       "Bundesliga"};
    const std::vector<std::string> tails = {"",      " HD", " FHD", " 4K",      " - DE",
                                            " (FR)", " ⚽",  " |",   " [HD-DE]", " VIP"};
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    // A fixed start value makes the draws repeatable from run to run.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    // A linear congruential generator that wraps modulo 2^64. Its low bits repeat after short
    // cycles, so the result is taken from the top 31 bits. n must not be zero, as it is the
    // divisor.
    auto next = [&](size_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>((state >> 33) % n);
    };
    // The loop runs until enough distinct titles exist, not for a fixed number of draws, so the
    // pools must be able to yield that many.
    while (out.size() < 20000) {
        std::string t = heads[next(heads.size())] + topics[next(topics.size())] + tails[next(tails.size())];
        // The number is what lets the loop end: 30 different heads, 32 topics and 10 tails give at
        // most 9,600 titles without it, fewer than the 20,000 wanted.
        if (next(4) == 0) t.append(" ").append(std::to_string(next(400)));
        // The set keeps its own copy, so t can still be moved into the list afterwards.
        if (seen.insert(t).second) out.push_back(std::move(t));
    }
    return out;
}

const std::vector<std::string>& titles() {
    static const std::vector<std::string> t = [] {
        auto v = makeTitles();
        std::printf("group titles: %zu distinct, generated\n", v.size());
        return v;
    }();
    return t;
}

void BM_GroupLabels(benchmark::State& state) {
    const auto& ts = titles();
    for (auto _ : state) {
        size_t chips = 0;
        for (const auto& t : ts) {
            const auto label = ondrel::TvGroupLabels::of(t);
            chips += label.display().second;
        }
        benchmark::DoNotOptimize(chips);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ts.size()));
    // The library multiplies this value by the iteration count and divides by the elapsed time, so
    // the size of one pass is enough here.
    state.counters["titles_per_s"] =
        benchmark::Counter(static_cast<double>(ts.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GroupLabels)->Unit(benchmark::kMillisecond);

// Labels followed by the identity rules, as the group table decodes each group.
void BM_GroupIdentity(benchmark::State& state) {
    const auto& ts = titles();
    for (auto _ : state) {
        size_t claims = 0;
        for (const auto& t : ts) {
            // The label is decoded again inside the timed loop, so this figure includes the label
            // step as well as the identity rules.
            const auto label = ondrel::TvGroupLabels::of(t);
            claims +=
                ondrel::GroupIdentityParser::identity(t, label, 0, {}, std::nullopt).first.claims.size();
        }
        benchmark::DoNotOptimize(claims);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ts.size()));
    state.counters["titles_per_s"] =
        benchmark::Counter(static_cast<double>(ts.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GroupIdentity)->Unit(benchmark::kMillisecond);

// ICU's regex find alone: one search of the bracketed-prefix pattern over every title.
void BM_GroupLabels_Reference(benchmark::State& state) {
    const auto& ts = titles();
    // The conversion to UTF-16 happens before the timed loop, which leaves only the matching to be
    // measured.
    std::vector<icu::UnicodeString> texts;
    for (const auto& t : ts)
        texts.push_back(icu::UnicodeString::fromUTF8(t));
    UErrorCode status = U_ZERO_ERROR;
    UParseError pe{};
    // Matches two to four capitals in brackets or bars, with an optional second part after a
    // hyphen. "[UK] Kids HD" gives "UK" and "Kids HD"; "DE | Kids" does not match, since it opens
    // with no bracket or bar.
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(
            "^[\\[(|][ \\t\\n\\x{0B}\\f\\r]*(\\p{Lu}{2,4}(?:-\\p{Lu}{2,3})?)[ \\t\\n\\x{0B}\\f\\r]*"
            "[\\])|][ \\t\\n\\x{0B}\\f\\r]*[➾⇛⇒⇨➔➜→▸▶►»›•·➤➡:|/\\-–—―：｜／]*"
            "[ \\t\\n\\x{0B}\\f\\r]*(.*)$"),
        0, pe, status));
    // The matcher keeps a pointer to the pattern, so it is declared after it and destroyed before
    // it.
    std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(status));
    if (U_FAILURE(status)) {
        // SkipWithError only marks the run as failed; the return is what keeps the loop from
        // starting.
        state.SkipWithError("pattern");
        return;
    }
    for (auto _ : state) {
        size_t found = 0;
        for (const auto& t : texts) {
            // One matcher serves all titles. It refers to the text without copying it, so texts
            // must stay unchanged during the loop.
            m->reset(t);
            if (m->find(0, status)) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ts.size()));
    state.counters["titles_per_s"] =
        benchmark::Counter(static_cast<double>(ts.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GroupLabels_Reference)->Unit(benchmark::kMillisecond);

} // namespace
