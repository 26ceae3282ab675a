/*
 * Gathers the six answer files of an Xtream account, a stream list and a category list for each
 * section, and looks them up by action name. The files come from the cached inputs of XtreamGen,
 * except for a live list given as input.
 */
#include "bench/gen/XtreamAccount.h"

#include "bench/gen/BenchInput.h"
#include "bench/gen/XtreamGen.h"

namespace ondrel::bench {

namespace {

// Must equal the default of XtreamGenOptions::categories, which xtreamInput leaves in place:
// streams then point at ids 101 to 180, and the category files list just those.
constexpr size_t kCategories = 80;

} // namespace

XtreamSizes XtreamSizes::at(size_t percent) {
    // Multiplying before dividing keeps percentages below 100 from becoming zero: 33 percent of
    // 20,000 series is 6,600.
    const XtreamSizes full;
    return XtreamSizes{full.live * percent / 100, full.vod * percent / 100, full.series * percent / 100};
}

XtreamAccount XtreamAccount::generated(const XtreamSizes& sizes) {
    XtreamAccount a;
    // With an input file sizes.live has no effect; the live categories are still generated.
    a.live = inputFile() ? *inputFile() : xtreamInput(XtreamSection::Live, sizes.live);
    a.liveCategories = xtreamCategoriesInput(XtreamSection::Live, kCategories);
    a.vod = xtreamInput(XtreamSection::Vod, sizes.vod);
    a.vodCategories = xtreamCategoriesInput(XtreamSection::Vod, kCategories);
    a.series = xtreamInput(XtreamSection::Series, sizes.series);
    a.seriesCategories = xtreamCategoriesInput(XtreamSection::Series, kCategories);
    return a;
}

uint64_t XtreamAccount::bytes() const {
    uint64_t total = 0;
    for (const std::filesystem::path* p :
         {&live, &liveCategories, &vod, &vodCategories, &series, &seriesCategories})
        total += std::filesystem::file_size(*p);
    return total;
}

// The pointer refers to a member, so it is valid only as long as this account.
const std::filesystem::path* XtreamAccount::answer(std::string_view action) const {
    return action == "get_live_streams"        ? &live
           : action == "get_live_categories"   ? &liveCategories
           : action == "get_vod_streams"       ? &vod
           : action == "get_vod_categories"    ? &vodCategories
           : action == "get_series"            ? &series
           : action == "get_series_categories" ? &seriesCategories
                                               : nullptr;
}

} // namespace ondrel::bench
