/*
 * Checks two decisions that ShellTabs takes without an instance: which search scope follows from
 * the tab being left and what was being browsed there, and for which tabs live playback stops.
 * Both tests walk a list of inputs through static calls, so no case depends on an earlier one. The
 * printer ahead of them makes a failed comparison of scopes readable.
 */
#include "core/model/window/ShellTabs.h"

#include <gtest/gtest.h>
#include <ostream>

namespace ondrel {

// Declared in ondrel and not in the test namespace, because GoogleTest finds PrintTo by
// argument-dependent lookup.
inline void PrintTo(const SearchGroupScope& s, std::ostream* os) {
    // The kind is the index into this array, so the words must stand in the order of the
    // enumerators; a new kind needs its word here too.
    const char* kinds[] = {"live", "films", "series"};
    *os << kinds[static_cast<int>(s.kind)] << " name=" << s.name << " title=" << s.title;
}

namespace test {
namespace {

using Tab = Rail::Tab;
using Row = ShellTabs::CatalogRow;
using Scope = SearchGroupScope;

// A scope carries the raw name and the title to show: "DE | Sport" stays the name while the title
// becomes "DE Sport" with a no-break space. An empty optional means the search is not narrowed to
// a group.
TEST(ShellTabsTest, TheTabLeftGivesTheSearchItsScope) {
    const Row action{Row::Kind::group, "Action", "Action (12)"};
    const Row fav{Row::Kind::fav, "", "Favoriten"};
    struct Case {
        const char* label;
        Tab from;
        ShellTabs::Browsing browsing;
        std::optional<Scope> expected;
    };
    // The "\x01" literals are split because a hex escape takes every hex digit after it, and the
    // "fa" of "fav" would be swallowed. Cases that fill several fields, or the field of another
    // tab, prove that just the tab left is read.
    const Case cases[] = {
        {"live, all channels", Tab::live, {}, std::nullopt},
        {"live, a favourites list",
         Tab::live,
         {.liveGroup = "\x01"
                       "fav:3"},
         std::nullopt},
        {"live, the favourites row without a list",
         Tab::live,
         {.liveGroup = "\x01"
                       "fav:0"},
         std::nullopt},
        {"live, a negative list id still reads as an integer",
         Tab::live,
         {.liveGroup = "\x01"
                       "fav:-2"},
         std::nullopt},
        {"live, a favourites prefix without a number is a group",
         Tab::live,
         {.liveGroup = "\x01"
                       "fav:x"},
         Scope{Scope::Kind::live,
               "\x01"
               "fav:x",
               "\x01"
               "fav:x"}},
        {"live, an ordinary group with its decoded label",
         Tab::live,
         {.liveGroup = "DE | Sport"},
         Scope{Scope::Kind::live, "DE | Sport", "DE\u00A0Sport"}},
        {"live, a group without a code",
         Tab::live,
         {.liveGroup = "Sport"},
         Scope{Scope::Kind::live, "Sport", "Sport"}},
        {"films without a browse model", Tab::filme, {}, std::nullopt},
        {"films, a category",
         Tab::filme,
         {.filmRow = action},
         Scope{Scope::Kind::films, "Action", "Action (12)"}},
        {"films, the favourites row", Tab::filme, {.filmRow = fav}, std::nullopt},
        {"films, the recent row",
         Tab::filme,
         {.filmRow = Row{Row::Kind::recent, "", "Zuletzt"}},
         std::nullopt},
        {"films, all titles", Tab::filme, {.filmRow = Row{Row::Kind::alle, "", "Alle"}}, std::nullopt},
        {"films, the adult row", Tab::filme, {.filmRow = Row{Row::Kind::adultRow, "", "18+"}}, std::nullopt},
        {"films read only the film tab", Tab::filme, {.seriesRow = action}, std::nullopt},
        {"series, a category",
         Tab::serien,
         {.seriesRow = action},
         Scope{Scope::Kind::series, "Action", "Action (12)"}},
        {"search", Tab::suchen, {.liveGroup = "Sport", .filmRow = action, .seriesRow = action}, std::nullopt},
        {"settings", Tab::einstellungen, {.liveGroup = "Sport", .filmRow = action}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The label names the failing row, as all rows share one assertion.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShellTabs::searchContext(c.from, c.browsing), c.expected);
    }
}

TEST(ShellTabsTest, OnlyTheLiveTabKeepsLivePlayback) {
    for (const Tab tab : Rail::allTabs)
        EXPECT_EQ(ShellTabs::stopsLive(tab), tab != Tab::live) << Rail::rawValue(tab);
}

} // namespace
} // namespace test
} // namespace ondrel
