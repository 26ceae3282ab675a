/*
 * Guards the constant tables behind the group decoder and the lookups on them. Sizes are pinned
 * first, then references are followed from table to table so that a code named in one is known in
 * another. The later tests send words through GroupDecor::key, the normalized form under which
 * names are stored, and through canonCode, the region lookup and the alias map, which in places
 * give different codes for the same word.
 */
#include "core/lists/groups/GroupData.h"

#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupText.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using GroupText::u16;

TEST(GroupData, TableSizes) {
    // A set or map drops a repeated key silently, so exact counts catch an entry lost that way as
    // well as one removed by mistake.
    EXPECT_EQ(GroupDecor::iso2().size(), 245u);
    EXPECT_EQ(GroupDecor::extra().size(), 4u);
    EXPECT_EQ(GroupDecor::tiny().size(), 54u);
    EXPECT_EQ(GroupDecor::colliding().size(), 9u);
    EXPECT_EQ(GroupDecor::adj().size(), 76u);
    EXPECT_EQ(GroupData::LANG_COUNTRY_KEYS_LIST().size(), 32u);
    EXPECT_EQ(GroupData::ADJ_PURE_EXTRA_LIST().size(), 19u);
    EXPECT_EQ(GroupDecor::adjPure().size(), 45u);
    EXPECT_EQ(GroupDecor::ambigWhole().size(), 2u);
    EXPECT_EQ(GroupData::CATWORDS().size(), 24u);
    EXPECT_EQ(GroupData::REGIONS().size(), 19u);
    EXPECT_EQ(GroupDecor::regionFirst().size(), 23u);
    EXPECT_EQ(RegionCodes::table().size(), 23u);
    EXPECT_EQ(RegionCodes::codes().size(), 23u);
    EXPECT_EQ(CountryAliases::map().size(), 142u);
    EXPECT_EQ(CountryAliases::iso3().size(), 109u);
    EXPECT_EQ(GroupDecor::names().size(), 653u);
}

TEST(GroupData, IsoSetLeavesOutNonCountries) {
    for (const char16_t* c : {u"AQ", u"BV", u"GS", u"HM", u"IO", u"SD", u"TF", u"TV", u"UM"})
        EXPECT_FALSE(GroupDecor::iso2().count(c)) << GroupText::u8(c);
    // The set is wider than the ISO country list: EN, for one, is no country there, yet the
    // decoder must know it.
    for (const char16_t* c : {u"XK", u"EN", u"UK", u"EX", u"YU", u"DE", u"ZW"})
        EXPECT_TRUE(GroupDecor::iso2().count(c));
}

// Every code a table points at must be a code the decoder knows.
TEST(GroupData, EveryReferenceResolves) {
    const auto& iso = GroupDecor::iso2();
    // English names cover the whole ISO list, the nine codes the decoder's set leaves out included.
    const TextSet leftOut{u"AQ", u"BV", u"GS", u"HM", u"IO", u"SD", u"TF", u"TV", u"UM"};
    for (const auto& [k, code] : GroupDecor::names())
        EXPECT_TRUE(iso.count(code) || leftOut.count(code)) << GroupText::u8(k);
    for (const auto& [alias, code] : CountryAliases::map())
        EXPECT_TRUE(iso.count(code)) << GroupText::u8(alias);
    // The three-letter codes are a subset of the alias keys, so looking one up in the map finds an
    // entry.
    for (const auto& a : CountryAliases::iso3())
        EXPECT_TRUE(CountryAliases::map().count(a)) << GroupText::u8(a);
    for (const auto& [w, code] : RegionCodes::lookup())
        EXPECT_TRUE(RegionCodes::codes().count(code));
    for (const auto& w : GroupDecor::regionFirst())
        EXPECT_TRUE(RegionCodes::lookup().count(w)) << GroupText::u8(w);
    // SW and EL may collide without being in iso2.
    for (const auto& c : GroupDecor::colliding())
        EXPECT_TRUE(iso.count(c) || c == u"SW" || c == u"EL");
    for (const auto& c : GroupDecor::tiny())
        EXPECT_EQ(c.size(), 2u);
    for (const auto& w : GroupData::REGIONS()) {
        // Holds for words already in normalized upper case: an accent or a double space would be
        // lost in key and not come back.
        const auto k = GroupDecor::key(std::u16string_view(w));
        EXPECT_EQ(GroupText::upper16(k), w);
    }
    // Adjectives that name a country are skipped by the word rules: they must exist as names.
    for (const char16_t* w : {u"georgia", u"jordan", u"chile", u"china", u"cuba", u"saudi"})
        EXPECT_TRUE(GroupDecor::names().count(w)) << GroupText::u8(w);
}

TEST(GroupData, Key) {
    // Tabs and line ends act as spaces, but a vertical tab and an inner no-break space stay. Emoji
    // at the ends go together with the spaces beside them.
    const std::pair<const char*, const char*> cases[] = {
        {"  Deutsch   Sport ", "deutsch sport"},
        {"Türkiye", "turkiye"},
        {"Monténégro", "montenegro"},
        {"", ""},
        {"ΕΛΛΆΔΑ", "ελλαδα"},
        {"DE\tSPORT\r\n", "de sport"},
        {"De\u000BX", "de\u000Bx"},
        {"⚽ Sport  TV ⚽", "sport tv"},
        {"Sport\u00A0TV ⚽", "sport\u00A0tv"},
        {"İSTANBUL", "istanbul"},
        {"already lower", "already lower"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GroupDecor::key(std::string_view(in)), out) << in;
    // Hangul syllables come apart into their jamo.
    EXPECT_EQ(GroupDecor::key(std::string_view("한국")), GroupText::u8(GroupText::nfd16(u"한국")));
}

TEST(GroupData, Names) {
    const std::pair<const char*, const char16_t*> cases[] = {
        {"germany", u"DE"},    {"almanya", u"DE"}, {"deutschland", u"DE"},
        {"ελλάδα", u"GR"},     {"ελλαδα", u"GR"},  {"日本", u"JP"},
        {"english uk", u"UK"}, {"الأردن", u"JO"},  {"الاردن", u"JO"},
        {"الإمارات", u"AE"},   {"한국", u"KR"},    {"monténégro", u"ME"},
        {"Kosovo", u"XK"},     {"Turkiye", u"TR"}, {"Saint Barthélemy", u"BL"},
        {"us", u"US"},         {"Aland", u"AX"},   {"Antarctica", u"AQ"},
    };
    for (const auto& [word, code] : cases) {
        // The map is keyed by the normalized form, so a word must pass through key first; without
        // it Kosovo, with its capital, would not be found.
        auto it = GroupDecor::names().find(GroupDecor::key(std::u16string_view(u16(word))));
        // Stops the test here, as the next line would read through end().
        ASSERT_NE(it, GroupDecor::names().end()) << word;
        EXPECT_EQ(it->second, code) << word;
    }
}

TEST(GroupData, CanonCode) {
    // Region words win over country codes: ar is ARB, not Argentina's AR, which the full name
    // still gives. A pair such as DE-AT is kept, but DE-XX with its unknown half and DE-AT-CH with
    // three parts yield nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {" ar ", "ARB"},       {"uk", "UK"},        {"ex", "EX"},
        {"EXYU", "EXYU"},      {"DE-AT", "DE-AT"},  {"DE-XX", std::nullopt},
        {"Arabic-VIP", "ARB"}, {"argentina", "AR"}, {"en", "ENG"},
        {"Germany", "DE"},     {"arabic", "ARB"},   {"balkan-hd", "BLK"},
        {"DEU", std::nullopt}, {"", std::nullopt},  {"DE-AT-CH", std::nullopt},
        {"ku", "KRD"},         {"latam-4k", "LTN"}, {"usa", "USA"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GroupDecor::canonCode(std::string_view(in)), out) << in;
}

TEST(GroupData, RegionLookups) {
    const auto& r = RegionCodes::lookup();
    EXPECT_EQ(r.at(u"ku"), u"KRD");
    EXPECT_EQ(r.at(u"en"), u"ENG");
    EXPECT_EQ(r.at(u"sca"), u"NRD");
    EXPECT_EQ(r.at(u"ex yu"), u"XYU");
    EXPECT_EQ(r.at(u"arab-vip"), u"ARB");
    EXPECT_FALSE(r.count(u"argentina"));
    EXPECT_FALSE(GroupDecor::isRegionCode(std::nullopt));
    EXPECT_TRUE(GroupDecor::isRegionCode(std::string("ARG")));
    EXPECT_FALSE(GroupDecor::isRegionCode(std::string("DE")));
    EXPECT_TRUE(GroupDecor::isTinyTerritory("TV"));
    EXPECT_FALSE(GroupDecor::isTinyTerritory("DE"));
}

TEST(GroupData, Aliases) {
    const auto& m = CountryAliases::map();
    EXPECT_EQ(m.at(u"GER"), u"DE");
    // UK becomes GB here, while canonCode leaves it as UK, so codes from the two cannot be
    // compared directly.
    EXPECT_EQ(m.at(u"UK"), u"GB");
    EXPECT_EQ(m.at(u"RD"), u"DO");
    EXPECT_EQ(m.at(u"PAN"), u"PA");
    // GER is a common alias, but the ISO three-letter code for Germany is DEU.
    EXPECT_FALSE(CountryAliases::iso3().count(u"GER"));
    EXPECT_TRUE(CountryAliases::iso3().count(u"DEU"));
    EXPECT_TRUE(CountryAliases::iso3().count(u"NZL"));
    EXPECT_FALSE(CountryAliases::iso3().count(u"CHI"));
}

} // namespace
} // namespace ondrel
