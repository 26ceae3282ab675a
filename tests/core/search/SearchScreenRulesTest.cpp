/*
 * Checks what the search screen shows for a given state and what happens when a result is chosen.
 * Block selection is a plain function from a state to an ordered list, so a table of states covers
 * it. Choosing a result works through callbacks, which the test replaces with recorders to compare
 * the order of the calls.
 */
#include "core/search/SearchScreenRules.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Block = SearchScreenRules::Block;
using State = SearchScreenRules::State;

SearchGroups withSections(bool live, bool films, bool series, bool archive) {
    // The block rules ask only whether a section has entries, so one default entry is enough for
    // each.
    SearchGroups groups;
    if (live) groups.live.push_back(Channel{});
    if (films) groups.films.push_back(CatalogItem{});
    if (series) groups.series.push_back(CatalogItem{});
    if (archive) groups.archive.push_back(ArchiveHit{});
    return groups;
}

struct BlockCase {
    const char* label;
    State state;
    std::vector<Block> expected;
};

TEST(SearchScreenRules, BlocksFollowTheModelsState) {
    // The order of the expected blocks matters. The hint depends on the typed length, so "ß" shows
    // it even with results below. A query not yet searched gives no block at all, not
    // nothingFound. Scope "series" ignores the live and film entries and ends in nothingFound,
    // while scope "group" shows whichever section has entries.
    const BlockCase cases[] = {
        {"empty field on the first visit", State{}, {Block::hint}},
        {"one letter", State{.query = "a", .hint = true}, {Block::hint}},
        {"only blanks", State{.query = "   "}, {Block::hint}},
        {"sharp s searched below the hint",
         State{.query = "ß", .searched = true, .shown = withSections(true, false, false, false)},
         {Block::hint, Block::live}},
        {"pending without earlier results", State{.query = "abc"}, {}},
        {"only films",
         State{.query = "abc", .searched = true, .shown = withSections(false, true, false, false)},
         {Block::films}},
        {"all four in order",
         State{.query = "abc", .searched = true, .shown = withSections(true, true, true, true)},
         {Block::live, Block::films, Block::series, Block::archive}},
        {"everything filtered away",
         State{.query = "abc", .searched = true, .hiddenByLang = 3},
         {Block::langNote, Block::nothingFound}},
        {"a single-section scope",
         State{.query = "abc",
               .searched = true,
               .scope = "series",
               .shown = withSections(true, true, false, false)},
         {Block::nothingFound}},
        {"group scope shows what it has",
         State{.query = "abc",
               .searched = true,
               .scope = "group",
               .shown = withSections(false, true, false, false)},
         {Block::films}},
    };
    for (const BlockCase& c : cases)
        EXPECT_EQ(SearchScreenRules::blocks(c.state), c.expected) << c.label;
}

TEST(SearchScreenRules, HeaderCarriesTheCountAndTheFilterTag) {
    EXPECT_EQ(SearchScreenRules::header("Filme", 12, ""), "Filme (12)");
    // The tag is appended as it is, so it must bring its own leading separator.
    EXPECT_EQ(SearchScreenRules::header("Filme", 12, " · DE+TR"), "Filme (12) · DE+TR");
}

TEST(SearchScreenRules, FoundChannelsAndProgrammesMakeTheirCallsInOrder) {
    std::vector<std::string> calls;
    // The recorders append to calls by reference, so the vector ends up holding the exact
    // sequence.
    const SearchScreenRules::Target target{
        .clearGroup = [&] { calls.push_back("group=none"); },
        .play = [&](const Channel& c) { calls.push_back("play " + c.id); },
        .openLive = [&] { calls.push_back("live tab"); },
        .fullscreen = [&] { calls.push_back("fullscreen"); },
        .playCatchUp =
            [&](const Channel& c, const EpgEvent& e) {
                calls.push_back("catch-up " + c.id + " " + std::to_string(e.startSec));
            },
    };
    SearchScreenRules::playChannel(target, Channel{.id = "c1"});
    EXPECT_EQ(calls, (std::vector<std::string>{"group=none", "play c1", "live tab", "fullscreen"}));
    // Without this the second comparison would also see the four calls of playChannel.
    calls.clear();
    // A programme opens the live tab before catch-up starts, and neither play nor fullscreen is
    // called.
    SearchScreenRules::playProgramme(target, ArchiveHit{EpgEvent{.startSec = 5}, Channel{.id = "c2"}});
    EXPECT_EQ(calls, (std::vector<std::string>{"group=none", "live tab", "catch-up c2 5"}));
}

} // namespace
} // namespace ondrel
