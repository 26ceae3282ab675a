/*
 * Times title cleaning, card keys and the a-z sort of generated films, and pairs each with a
 * _Reference benchmark to compare it against. The title and card benchmarks read the names through
 * titles(); the sort benchmarks read items(), which wraps those same names in catalog items. Both
 * lists are built once and only read afterwards, so a pair works on identical input. Each loop
 * hands its result to DoNotOptimize, which keeps the compiler from dropping the measured work.
 */
#include "bench/gen/ProviderTitles.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/text/Ascii.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"
#include "core/vod/CatalogItem.h"
#include "core/vod/VodCardKey.h"
#include "core/vod/VodSorting.h"
#include "core/vod/VodTitle.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unordered_set>

// Display titles, poster-card keys and the a-z sort of a large film catalog, each beside the
// plain work it cannot do without: splitting and looking up the parts, the search normal form,
// and ICU sort keys of the raw names with a stable sort.
namespace ondrel {
namespace {

constexpr size_t kTitles = 100'000;
constexpr size_t kCategories = 2'000;

const std::vector<bench::ProviderTitle>& titles() {
    static const std::vector<bench::ProviderTitle> list =
        bench::providerTitles(kTitles, kCategories, 0x70D7171Eull);
    return list;
}

// Item i takes its name and category from titles()[i]; i = 5 gives id "1:vod:5" and added
// 1700000005, so ids are distinct and times rise with the index. The list must stay unchanged once
// built, because BM_VodSortAz_Reference keeps pointers to its items.
const std::vector<CatalogItem>& items() {
    static const std::vector<CatalogItem> list = [] {
        std::vector<CatalogItem> out;
        out.reserve(titles().size());
        for (size_t i = 0; i < titles().size(); ++i)
            out.push_back(
                CatalogItem{.id = "1:vod:" + std::to_string(i),
                            .playlistId = 1,
                            .name = titles()[i].name,
                            .category = titles()[i].category,
                            .streamUrl = "http://bench:8080/movie/u/p/" + std::to_string(i) + ".mkv",
                            .added = static_cast<int64_t>(1'700'000'000 + i)});
        return out;
    }();
    return list;
}

void BM_VodTitleClean(benchmark::State& state) {
    for (auto _ : state) {
        size_t length = 0;
        for (const bench::ProviderTitle& t : titles())
            length += VodTitle::clean(t.name).size();
        benchmark::DoNotOptimize(length);
    }
    // Iterations times 100,000 titles, which the library turns into titles per second; the
    // iteration count is final only after the loop.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * titles().size()));
}
BENCHMARK(BM_VodTitleClean)->Unit(benchmark::kMillisecond);

// The name split at "|" into trimmed parts, each lower-cased and looked up in the platform and
// quality word sets: the cleaning without its patterns.
void BM_VodTitleClean_Reference(benchmark::State& state) {
    const std::unordered_set<std::string> platforms{
        "netflix", "disney",    "amazon", "prime", "apple", "hbo",   "blutv", "exxen", "gain", "mubi",
        "tabii",   "paramount", "hulu",   "max",   "nf",    "amzn",  "amz",   "dsnp",  "dsny", "hmax",
        "exx",     "itun",      "gp",     "bein",  "atvp",  "todtv", "tod",   "tv+"};
    const std::unordered_set<std::string> qualities{"hd", "fhd",    "uhd",       "4k",       "sd",
                                                    "tr", "dublaj", "altyazılı", "altyazili"};
    for (auto _ : state) {
        size_t hits = 0;
        for (const bench::ProviderTitle& t : titles()) {
            const std::string_view name = t.name;
            // The end test sits after the lookup, because the last part has no bar behind it. For
            // "TR | Film" the first pass finds the bar at 3 and looks up "tr", a quality hit; the
            // second starts at 4, finds no bar, looks up "film" and stops. After a trailing bar
            // the last part is empty and is skipped.
            for (size_t from = 0;;) {
                const size_t bar = name.find('|', from);
                const std::string_view part = text::trimWhitespace(
                    name.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
                if (!part.empty()) {
                    // One quality word, "altyazılı", is outside ASCII, so a part with such letters
                    // is lowered by text::lower and not by the ASCII routine.
                    const std::string low =
                        text::isAscii(part) ? text::asciiLowered(part) : text::lower(part);
                    hits += platforms.contains(low) + qualities.contains(low);
                }
                if (bar == std::string_view::npos) break;
                from = bar + 1;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * titles().size()));
}
BENCHMARK(BM_VodTitleClean_Reference)->Unit(benchmark::kMillisecond);

// The key is made from name and category together, while the reference normalizes the name alone.
void BM_VodCardKey(benchmark::State& state) {
    for (auto _ : state) {
        size_t length = 0;
        for (const bench::ProviderTitle& t : titles())
            length += VodCardKey::card(t.name, t.category).key.size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * titles().size()));
}
BENCHMARK(BM_VodCardKey)->Unit(benchmark::kMillisecond);

// The search normal form of the same names alone.
void BM_VodCardKey_Reference(benchmark::State& state) {
    for (auto _ : state) {
        size_t length = 0;
        for (const bench::ProviderTitle& t : titles())
            length += SearchNorm::normalize(t.name).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * titles().size()));
}
BENCHMARK(BM_VodCardKey_Reference)->Unit(benchmark::kMillisecond);

void BM_VodSortAz(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<CatalogItem> sorted = VodSorting::apply(items(), VodSort::az, "de");
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items().size()));
}
BENCHMARK(BM_VodSortAz)->Unit(benchmark::kMillisecond)->UseRealTime();

// ICU sort keys of the raw names at the same strength, then a stable sort into a sorted copy.
void BM_VodSortAz_Reference(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> coll(icu::Collator::createInstance(icu::Locale("de"), status));
    // Primary strength compares base letters only: "a", "A" and "ä" get the same key under German
    // rules, so such ties are left to the stable sort.
    coll->setStrength(icu::Collator::PRIMARY);
    for (auto _ : state) {
        std::vector<std::pair<std::string, const CatalogItem*>> keyed;
        keyed.reserve(items().size());
        for (const CatalogItem& item : items()) {
            std::string key(64, '\0');
            const icu::UnicodeString u = icu::UnicodeString::fromUTF8(item.name);
            int32_t need = coll->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), 64);
            // getSortKey returns the length it needs, closing zero byte included, even when the
            // buffer is too small. A need of 90 grows the key to 90 and asks again; a need of 64
            // fits as it is.
            if (need > 64) {
                key.resize(static_cast<size_t>(need));
                need = coll->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), need);
            }
            // Drops the closing zero byte, so 90 becomes 89; a result of 0 means no key was made
            // and leaves it empty.
            key.resize(need > 0 ? static_cast<size_t>(need) - 1 : 0);
            keyed.emplace_back(std::move(key), &item);
        }
        // std::string compares bytes as unsigned values, the order sort keys are built for.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<CatalogItem> sorted;
        sorted.reserve(keyed.size());
        for (const auto& k : keyed)
            sorted.push_back(*k.second);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items().size()));
}
BENCHMARK(BM_VodSortAz_Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace ondrel
