/*
 * Tests how a title becomes a label, how the label is shown, and when a section hides its codes.
 * Codes come from the title's prefix or from learned hints, which are global state shared by later
 * calls. sectionBadges then works on a finished list of labels and only marks them, leaving code
 * and text in place.
 */
#include "core/lists/groups/TvGroupLabels.h"

#include "tests/core/lists/Printers.h"
#include "core/lists/groups/GroupDecor.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using TvGroupLabels::Lbl;

Lbl lbl(std::optional<std::string> code, std::string text, bool category = false) {
    return Lbl{std::move(code), std::move(text), category, false};
}

TEST(TvGroupLabels, Of) {
    // If nothing follows the separator the title returns untouched, outer spaces included. "ex-yu"
    // is accepted in either case and becomes XYU, and "VIP" sets the category flag because it
    // names no country.
    const std::pair<const char*, Lbl> cases[] = {
        {"DE | SPORT", lbl("DE", "SPORT")},           {"DE ➤", lbl(std::nullopt, "DE ➤")},
        {"  DE ➤  ", lbl(std::nullopt, "  DE ➤  ")},  {"DE", lbl(std::nullopt, "DE")},
        {"VIP | Sports", lbl("VIP", "Sports", true)}, {"ex-yu | Filme", lbl("XYU", "Filme")},
        {"EX-YU ➾ Filmovi", lbl("XYU", "Filmovi")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TvGroupLabels::of(in), out) << in;
    EXPECT_EQ(TvGroupLabels::of("DE | SPORT", true), lbl(std::nullopt, "DE | SPORT"));
}

TEST(TvGroupLabels, LearnedCodes) {
    // Hints are keyed by the lower-case title. A hint can supply the code for a title without one,
    // and a leading code is then cut from the text, unless that would leave nothing, as with "de".
    // "AR/EN Sport" stays without a code in spite of its hint.
    GroupDecor::setHints(
        "labelkind", {{"labels fussball", "de"}, {"de sport", "de"}, {"de", "de"}, {"ar/en sport", "AR"}});
    EXPECT_EQ(TvGroupLabels::of("Labels Fussball"), lbl("DE", "Labels Fussball"));
    EXPECT_EQ(TvGroupLabels::of("de sport"), lbl("DE", "sport"));
    EXPECT_EQ(TvGroupLabels::of("de"), lbl("DE", "de"));
    EXPECT_EQ(TvGroupLabels::of("AR/EN Sport"), lbl(std::nullopt, "AR/EN Sport"));
    // Emptying the set takes the learned codes back, which also keeps them out of the tests that
    // follow.
    GroupDecor::setHints("labelkind", {});
    EXPECT_EQ(TvGroupLabels::of("Labels Fussball"), lbl(std::nullopt, "Labels Fussball"));
}

TEST(TvGroupLabels, Display) {
    EXPECT_EQ(lbl("DE", "SPORT").display(), std::make_pair(std::string("DE\u00A0SPORT"), size_t{2}));
    // Text that equals the code when case is ignored is not shown a second time.
    EXPECT_EQ(lbl("DE", "de").display(), std::make_pair(std::string("DE"), size_t{2}));
    EXPECT_EQ(lbl(std::nullopt, "Sport").display(), std::make_pair(std::string("Sport"), size_t{0}));
    Lbl hidden = lbl("DE", "Sport");
    hidden.hideCode = true;
    EXPECT_EQ(hidden.display(), std::make_pair(std::string("Sport"), size_t{0}));
    // The length counts characters and not bytes: these two Greek letters take four bytes in
    // UTF-8.
    EXPECT_EQ(lbl("ΕΛ", "x").display().second, 2u);
}

TEST(TvGroupLabels, CountryAndRegion) {
    // A region code need not be a country, as ARB shows, while a category code is neither.
    EXPECT_FALSE(lbl("ARB", "x").isCountry());
    EXPECT_TRUE(lbl("ARB", "x").isRegion());
    EXPECT_TRUE(lbl("ARG", "x").isRegion());
    EXPECT_FALSE(lbl("VIP", "x", true).isCountry());
    EXPECT_FALSE(lbl("VIP", "x", true).isRegion());
    EXPECT_TRUE(lbl("DE", "x").isCountry());
    EXPECT_FALSE(lbl(std::nullopt, "x").isCountry());
    EXPECT_FALSE(lbl(std::nullopt, "x").isRegion());
}

TEST(TvGroupLabels, SectionBadges) {
    struct Case {
        size_t groups;
        size_t coded;
        bool hidden;
    };
    // Codes are hidden below a share of 15 percent, so 2 of 20 goes and 3 of 20 stays. A single
    // coded group is hidden as well, even at 1 of 5, or 20 percent. With none there is nothing to
    // hide.
    const Case cases[] = {{20, 2, true}, {20, 3, false}, {10, 2, false}, {5, 1, true}, {5, 0, false}};
    for (const auto& c : cases) {
        std::vector<Lbl> labels;
        for (size_t i = 0; i < c.groups; ++i)
            labels.push_back(i < c.coded ? lbl("DE", "x") : lbl(std::nullopt, "x"));
        // The extra label fails the predicate, so it must neither count towards the share nor lose
        // its code.
        labels.push_back(lbl("FR", "not a group"));
        const auto out = TvGroupLabels::sectionBadges(labels, [&](size_t i) { return i < c.groups; });
        ASSERT_EQ(out.size(), labels.size());
        for (size_t i = 0; i < c.coded; ++i)
            EXPECT_EQ(out[i].hideCode, c.hidden) << c.groups << "/" << c.coded;
        EXPECT_FALSE(out.back().hideCode);
        EXPECT_EQ(out.back().code, "FR");
    }
    EXPECT_TRUE(TvGroupLabels::sectionBadges({}, [](size_t) { return true; }).empty());
}

} // namespace
} // namespace ondrel
