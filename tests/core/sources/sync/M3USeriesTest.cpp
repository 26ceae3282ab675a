/*
 * Groups hand-made episodes into seasons and compares the result as text, one string per season,
 * so that names, order and contents are checked together.
 */
#include "core/sources/m3u/M3UParser.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

XtreamSeriesEp ep(int64_t season, int64_t episode, std::string title) {
    XtreamSeriesEp e;
    e.id = "m3u:" + title;
    e.season = season;
    e.episode = episode;
    // Moved last, because the id above is still built from the title.
    e.title = std::move(title);
    return e;
}

// "<season name>: <titles>" per season.
std::vector<std::string> shape(const M3USeries& series) {
    std::vector<std::string> out;
    for (const auto& season : series.seasons()) {
        std::string line = season.name + ":";
        for (const auto& e : season.episodes)
            line += " " + e.title;
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(M3USeries, Seasons) {
    struct Case {
        const char* label;
        std::vector<XtreamSeriesEp> episodes;
        std::vector<std::string> seasons;
    };
    // In the first case season/episode 2/1, 1/2 and 1/1 go in as a, b and c. Season 1 comes out
    // first with c before b, then season 2 with a. In the second, x and y share number 3 and must
    // not swap.
    const Case cases[] = {
        {"seasons and episodes ascending",
         {ep(2, 1, "a"), ep(1, 2, "b"), ep(1, 1, "c")},
         {"Staffel 1: c b", "Staffel 2: a"}},
        {"equal numbers keep the listed order",
         {ep(1, 3, "x"), ep(1, 3, "y"), ep(1, 1, "z")},
         {"Staffel 1: z x y"}},
        {"season 0 first", {ep(1, 1, "a"), ep(0, 1, "b")}, {"Staffel 0: b", "Staffel 1: a"}},
        {"no episodes, no seasons", {}, {}},
    };
    for (const auto& c : cases) {
        M3USeries series;
        series.episodes = c.episodes;
        EXPECT_EQ(shape(series), c.seasons) << c.label;
    }
}
