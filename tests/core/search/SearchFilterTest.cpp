/*
 * Pins how search results are narrowed to the selected region codes and how queries are judged and
 * remembered. The region test builds a map from title and code pairs, sends result groups through
 * the filter and compares what is left with the input. The other tests call single helpers and
 * share no state.
 */
#include "core/search/SearchFilter.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// The region map of live titles with known codes.
ListRegions regionsOf(const std::vector<std::pair<std::string, std::string>>& liveTitles) {
    std::vector<std::optional<std::string>> live;
    for (const auto& entry : liveTitles)
        live.push_back(entry.first);
    // A title outside the list gets no identity and so no code.
    const auto identityOf = [&](int, const std::string& title) -> std::optional<GroupIdentity> {
        for (const auto& [known, code] : liveTitles)
            if (known == title) {
                GroupIdentity identity;
                identity.claims.push_back(Claim{.code = code});
                return identity;
            }
        return std::nullopt;
    };
    return ListRegions::build(live, {}, std::nullopt, {}, std::nullopt, identityOf,
                              [](const std::string&) { return false; });
}

Channel channelIn(std::string id, std::optional<std::string> group) {
    Channel c;
    c.id = std::move(id);
    c.grp = std::move(group);
    return c;
}

TEST(SearchFilter, ChipsKeepTheirRegionsAndEntriesWithoutOne) {
    const ListRegions regions = regionsOf({{"DE News", "DE"}, {"TR Haber", "TR"}, {"FR Info", "FR"}});
    SearchGroups groups;
    groups.live = {channelIn("de", "DE News"), channelIn("fr", "FR Info"), channelIn("none", std::nullopt),
                   channelIn("unknown", "Misc"), channelIn("tr", "TR Haber")};
    groups.archive = {ArchiveHit{EpgEvent{}, channelIn("fr-hit", "FR Info")}};
    // Only the FR entries go: the channel "fr" and the archive hit, which is judged by its
    // channel's group. "none" has no group and "unknown" has a group without a code, so both stay
    // in their old places.
    const SearchGroups shown = SearchFilter::shown(groups, regions, {"DE", "TR"}, false);
    std::vector<std::string> ids;
    for (const Channel& c : shown.live)
        ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"de", "none", "unknown", "tr"}));
    EXPECT_TRUE(shown.archive.empty());
    EXPECT_EQ(groups.size() - shown.size(), 2u);
    // Either the true flag or an empty selection switches the filter off, and the FR entries stay.
    EXPECT_EQ(SearchFilter::shown(groups, regions, {"DE", "TR"}, true), groups);
    EXPECT_EQ(SearchFilter::shown(groups, regions, {}, false), groups);
}

TEST(SearchFilter, TagListsTheSelectedCodesAscending) {
    EXPECT_EQ(SearchFilter::filterTag({}), "");
    EXPECT_EQ(SearchFilter::filterTag({"TR", "DE"}), " · DE+TR");
}

TEST(SearchFilter, TypedTrimsOnlyBlanks) {
    EXPECT_FALSE(SearchFilter::typed(""));
    EXPECT_FALSE(SearchFilter::typed(" \t "));
    EXPECT_TRUE(SearchFilter::typed(" a "));
    // A line break is not a blank here, so it counts as typed text.
    EXPECT_TRUE(SearchFilter::typed("\n"));
}

TEST(SearchFilter, RecentQueriesAreTrimmedUniqueButForCaseAndTen) {
    std::vector<std::string> recents = SearchFilter::withRecent({}, "  Krimi \t");
    EXPECT_EQ(recents, (std::vector<std::string>{"Krimi"}));
    // The newer spelling replaces the older one, so the list still has one entry.
    recents = SearchFilter::withRecent(recents, "krimi");
    EXPECT_EQ(recents, (std::vector<std::string>{"krimi"}));
    // One character is too short to be remembered, and the list comes back unchanged.
    EXPECT_EQ(SearchFilter::withRecent(recents, "k"), recents);
    // Ten new queries after "krimi" make eleven, so the oldest one, "krimi", drops out and "query
    // 0" is last.
    for (int i = 0; i < 10; ++i)
        recents = SearchFilter::withRecent(recents, "query " + std::to_string(i));
    ASSERT_EQ(recents.size(), 10u);
    EXPECT_EQ(recents.front(), "query 9");
    EXPECT_EQ(recents.back(), "query 0");
}

} // namespace
} // namespace ondrel
