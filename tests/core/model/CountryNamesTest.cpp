/*
 * Checks the display names that CountryNames gives for country, region and language codes and for
 * the special group keys. Aliases and the region table are tried with mixed letter case, and
 * unknown codes have to come back in upper case. Many expected values are asked from ICU at run
 * time, so they follow the installed ICU data; a few literal German words show that the comparison
 * itself yields real names.
 */
#include "core/model/CountryNames.h"

#include "core/lists/groups/GroupCountry.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ondrel {
namespace {

// ICU's own German names, asked the plain way.
std::string germanRegion(const char* code) {
    icu::UnicodeString shown;
    icu::Locale("", code).getDisplayCountry(icu::Locale("de"), shown);
    std::string out;
    shown.toUTF8String(out);
    return out;
}
// The code is taken as a language here, not as a region: "en" gives the name of English, shown in
// German.
std::string germanLanguage(const char* code) {
    icu::UnicodeString shown;
    icu::Locale(code).getDisplayLanguage(icu::Locale("de"), shown);
    std::string out;
    shown.toUTF8String(out);
    return out;
}

TEST(CountryNamesTest, SpecialKeysHaveGermanWords) {
    EXPECT_EQ(CountryNames::name(GroupCountry::all), "Alle");
    EXPECT_EQ(CountryNames::name(GroupCountry::other), "Andere");
}

TEST(CountryNamesTest, AliasesAreReadBeforeTheLookupInAnyLetterCase) {
    // The alias is resolved first, so "USA" is looked up as "US" and "UK" as "GB". Neither alias
    // is the region code that ICU is asked for.
    EXPECT_EQ(CountryNames::name("USA"), germanRegion("US"));
    EXPECT_EQ(CountryNames::name("usa"), germanRegion("US"));
    EXPECT_EQ(CountryNames::name("UK"), germanRegion("GB"));
    EXPECT_EQ(CountryNames::name("uk"), germanRegion("GB"));
    EXPECT_EQ(CountryNames::name("ARG"), germanRegion("AR"));
    EXPECT_EQ(CountryNames::name("KSA"), germanRegion("SA"));
    EXPECT_EQ(CountryNames::name("UAE"), germanRegion("AE"));
    // A literal, because the ICU comparisons above would also hold if both sides returned the same
    // fallback text.
    EXPECT_EQ(CountryNames::name("USA"), "Vereinigte Staaten");
}

TEST(CountryNamesTest, RegionTableWinsAndBothYugoslavSpellingsMeetThere) {
    EXPECT_EQ(CountryNames::name("EXYU"), "Ex-Jugoslawien");
    EXPECT_EQ(CountryNames::name("ex-yu"), "Ex-Jugoslawien");
    EXPECT_EQ(CountryNames::name("MNA"), "Naher Osten & Nordafrika");
    EXPECT_EQ(CountryNames::name("nrd"), "Skandinavien");
    EXPECT_EQ(CountryNames::name("DSI"), "Desi");
}

TEST(CountryNamesTest, LanguageCodesGiveTheGermanLanguageNameCapitalised) {
    EXPECT_EQ(CountryNames::name("ENG"), germanLanguage("en"));
    EXPECT_EQ(CountryNames::name("EN"), germanLanguage("en"));
    EXPECT_EQ(CountryNames::name("EN"), "Englisch");
    // The language tables apply to three-letter codes too: PRS is looked up as "fa".
    EXPECT_EQ(CountryNames::name("PRS"), germanLanguage("fa"));
    // ICU writes Kurdish lower-case nowhere, but the first letter is raised in every case.
    const std::string kurdish = CountryNames::name("KRD");
    ASSERT_FALSE(kurdish.empty());
    // The cast is needed because isupper is undefined for negative values, which a plain char may
    // hold in UTF-8 text.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(kurdish[0]))) << kurdish;
}

TEST(CountryNamesTest, TwoLetterCodesAreGermanRegionNamesAndUnknownCodesComeBackUpperCased) {
    EXPECT_EQ(CountryNames::name("de"), germanRegion("DE"));
    EXPECT_EQ(CountryNames::name("TR"), "Türkei");
    // Neither a table nor ICU knows these: ICU's echo of the code counts as no name.
    EXPECT_EQ(CountryNames::name("qq"), "QQ");
    EXPECT_EQ(CountryNames::name("xyz"), "XYZ");
    // The favourites key is no code; it comes back upper-cased.
    EXPECT_EQ(CountryNames::name(GroupCountry::fav), "\x01"
                                                     "FAV");
}

TEST(CountryNamesTest, NamesAreGermanWhateverLanguageTheLiveScreenAsksIn) {
    // Without a second argument the name is German; a language passed explicitly, here "en",
    // replaces that.
    EXPECT_EQ(CountryNames::name("FR"), "Frankreich");
    EXPECT_EQ(CountryNames::name("FR", "en"), "France");
}

} // namespace
} // namespace ondrel
