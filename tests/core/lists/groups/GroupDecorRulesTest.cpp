/*
 * Calls the UTF-16 rules that find a country, region or language in a group title one at a time,
 * without the order in which GroupDecor would combine them. A rule returns either a bare code or a
 * split holding the code and the text to show; nullopt means that it declines the title. Where
 * cutting the match out would leave no usable text, several rules keep the whole title instead.
 * The last test checks two ways of finding words against each other. Inputs are turned into UTF-8
 * for failure messages.
 */
#include "core/lists/groups/GroupDecorRules.h"

#include "tests/core/lists/Printers.h"
#include "core/lists/groups/GroupText.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using namespace GroupDecor::rules;
using S = Split16;
using O = std::optional<std::u16string>;

// Returns an optional so that an expected split can share a table with nullopt and be compared
// directly with a rule's result.
std::optional<S> c(const char16_t* code, const char16_t* text) {
    return S{std::u16string(code), text, false};
}

// A single flag counts at the start or the end, but not in the middle. Two adjacent flags decline
// even when equal, while the same flag at both ends agrees with itself and gives FR. Different
// flags at the two ends contradict each other and give nothing.
TEST(GroupDecorRules, FlagCode) {
    const std::pair<const char16_t*, O> cases[] = {
        {u"🇩🇪 Bundesliga", u"DE"},
        {u"🇩🇪🇦🇹 Sport", std::nullopt},
        {u"🇪🇺 Europa", u"EUR"},
        {u"Sport 🇩🇪 Live", std::nullopt},
        {u"🇩🇪🇩🇪", std::nullopt},
        {u"🇽🇽 Sport", std::nullopt},
        {u"Sport 🇫🇷", u"FR"},
        {u"🇫🇷 Sport 🇫🇷", u"FR"},
        {u"🇫🇷 Sport 🇧🇪", std::nullopt},
        {u"🇺🇲 Sport", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(flagCode(in), out) << GroupText::u8(in);
}

// The number is an offset into the title: "Germany" has 7 units, so 7 points just past it and the
// separator is skipped to reach "Sport".
TEST(GroupDecorRules, RestAfter) {
    EXPECT_EQ(restAfter(u"Germany | Sport", 7), u"Sport");
    EXPECT_EQ(restAfter(u"Germany", 7), u"Germany");
    // An offset past the end must give the title back, not throw as a plain substr would.
    EXPECT_EQ(restAfter(u"Germany", 70), u"Germany");
    // A rest made of separators counts as empty, so the title returns whole, with its dashes.
    EXPECT_EQ(restAfter(u"Germany - -", 7), u"Germany - -");
}

// Names of several words are consumed whole, so "Bosnia and Herzegovina Sport" leaves "Sport". A
// title that is just the name, such as "Turkiye", keeps it as text. DEU is accepted here but GER
// is not.
TEST(GroupDecorRules, FirstWordCountryRest) {
    const std::pair<const char16_t*, std::optional<S>> cases[] = {
        {u"DEU Bundesliga", c(u"DE", u"Bundesliga")},
        {u"GER Bundesliga", std::nullopt},
        {u"United Kingdom - News", c(u"GB", u"News")},
        {u"Usa Sport", std::nullopt},
        {u"Bosnia and Herzegovina Sport", c(u"BA", u"Sport")},
        {u"Turkiye", c(u"TR", u"Turkiye")},
        {u"Chile Futbol", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(firstWordCountryRest(in), out) << GroupText::u8(in);
}

TEST(GroupDecorRules, CountryPrefix) {
    EXPECT_TRUE(isCountryPrefix(u"DE", u"Sport"));
    EXPECT_TRUE(isCountryPrefix(u"de", u"Sport"));
    EXPECT_TRUE(isCountryPrefix(u"DE-AT", u"Sport"));
    EXPECT_TRUE(isCountryPrefix(u"USA", u"Sport"));
    EXPECT_TRUE(isCountryPrefix(u"GER", u"Sport"));
    EXPECT_FALSE(isCountryPrefix(u"VIP", u"Sport"));
    // The rest of the title can decide: FO passes before "Faroe Islands" but fails before "Sport".
    EXPECT_TRUE(isCountryPrefix(u"FO", u"Faroe Islands"));
    EXPECT_FALSE(isCountryPrefix(u"FO", u"Sport"));
    // TV is left out of the code set, so it is never a country prefix.
    EXPECT_FALSE(isCountryPrefix(u"TV", u"Tuvalu"));
}

// The country must stand before a separator, and a hyphen without spaces is not one, so
// "Germany-Sport" declines. If the rest names another country, the text stays whole. After a
// language word the written code wins, so "English FR" gives FR.
TEST(GroupDecorRules, LeadingCountry) {
    const std::pair<const char16_t*, std::optional<S>> cases[] = {
        {u"Deutschland | Sport", c(u"DE", u"Sport")},
        {u"EX-YU Filmovi", std::nullopt},
        {u"Germany | Turkey", c(u"DE", u"Germany | Turkey")},
        {u"Germany |", c(u"DE", u"Germany")},
        {u"English FR | Films", c(u"FR", u"Films")},
        {u"englisch de - Filme", c(u"DE", u"Filme")},
        {u"English UK | Films", c(u"UK", u"Films")},
        {u"| Germany", std::nullopt},
        {u"Germany-Sport", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(leadingCountry(in), out) << GroupText::u8(in);
}

TEST(GroupDecorRules, SepRest) {
    EXPECT_EQ(sepRest(u"Sport | Germany"), c(u"DE", u"Sport"));
    // The extra word after the country still allows DE, but nothing is cut, so HD is not lost.
    EXPECT_EQ(sepRest(u"Sport | Germany HD"), c(u"DE", u"Sport | Germany HD"));
    // Two countries after the separator are ambiguous, so neither is chosen.
    EXPECT_EQ(sepRest(u"Sport | Germany Turkey"), std::nullopt);
    // The part before the separator has no letters and could not serve as text, so the title stays
    // whole.
    EXPECT_EQ(sepRest(u"*** | Germany"), c(u"DE", u"*** | Germany"));
    EXPECT_EQ(sepRest(u"Sport | DEU"), c(u"DE", u"Sport | DEU"));
}

// EN is read differently by position: declined after a dash, but ENG in brackets. "[HD-DE]" skips
// the quality mark to reach DE. "(DE)" declines because no text would remain.
TEST(GroupDecorRules, TrailingCode) {
    const std::pair<const char16_t*, std::optional<S>> cases[] = {
        {u"Sport - DE", c(u"DE", u"Sport")},
        {u"Sport – FR", c(u"FR", u"Sport")},
        {u"Sport - EN", std::nullopt},
        {u"Movies (EN)", c(u"ENG", u"Movies")},
        {u"Kino [HD-DE]", c(u"DE", u"Kino")},
        {u"News (arabic)", c(u"ARB", u"News")},
        {u"Filme (DEU)", c(u"DE", u"Filme")},
        {u"Film (ARB)", std::nullopt},
        {u"Sport (ku)", std::nullopt},
        {u"Sport (HD)", std::nullopt},
        {u"(DE)", std::nullopt},
        {u"Sport - SD", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(trailingCode(in), out) << GroupText::u8(in);
}

// Capitals are the signal: "Germany Sport" declines where "GERMANY SPORT" gives DE. Two country
// names in one title cancel out.
TEST(GroupDecorRules, UpperCountry) {
    const std::pair<const char16_t*, O> cases[] = {
        {u"GERMANY SPORT", u"DE"},         {u"Germany Sport", std::nullopt},
        {u"GEORGIA", std::nullopt},        {u"DEU SPORT", u"DE"},
        {u"GERMANY TURKEY", std::nullopt}, {u"BEST OF GERMANY TV HD", std::nullopt},
        {u"GERMAN TV", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(upperCountry(in), out) << GroupText::u8(in);
}

TEST(GroupDecorRules, RegionRules) {
    EXPECT_EQ(leadingRegion(u"Balkan | Filmovi"), c(u"BLK", u"Filmovi"));
    // With nothing behind the arrow, the region word itself has to stay as the text.
    EXPECT_EQ(leadingRegion(u"Latam-HD ➾"), c(u"LTN", u"Latam-HD"));
    EXPECT_EQ(leadingRegion(u"Latam-HD ➾ Futbol"), c(u"LTN", u"Futbol"));
    EXPECT_EQ(firstWordRegion(u"Kurdi Music"), O(u"KRD"));
    EXPECT_EQ(firstWordRegion(u"Arabic News"), O(u"ARB"));
    EXPECT_EQ(firstWordRegion(u"en Films"), std::nullopt);
    EXPECT_EQ(catLang(u"sport arabic"), O(u"ARB"));
    EXPECT_EQ(catLang(u"kids germany"), O(u"DE"));
    EXPECT_EQ(catLang(u"kids china"), std::nullopt);
    // A country alone is declined; "kids germany" works because a word comes before it.
    EXPECT_EQ(catLang(u"germany"), std::nullopt);
    EXPECT_EQ(catLang(u"افلام عربية"), std::nullopt);
    EXPECT_EQ(regionToken(u"Arabe Cinema"), std::nullopt);
    EXPECT_EQ(regionToken(u"Cinema Arabic"), O(u"ARB"));
    // Eight words are still searched for a region; the ninth in the next case makes the rule
    // decline.
    EXPECT_EQ(regionToken(u"Top Movies of the Best Latino Series Live"), O(u"LTN"));
    EXPECT_EQ(regionToken(u"Top Movies of the Best Latino Series Live Now"), std::nullopt);
    EXPECT_EQ(regionBadge(u"Latam-HD"), O(u"LTN"));
}

TEST(GroupDecorRules, LanguageWords) {
    EXPECT_EQ(langChip(u"english", u"EN"), u"ENG");
    EXPECT_EQ(langChip(u"DEUTSCH", u"DE"), u"DE");
    EXPECT_EQ(langChip(u"SHQIP", u"AL"), u"AL");
    EXPECT_EQ(leadingLangWord(u"Arabic | News"), std::nullopt);
    EXPECT_EQ(leadingLangWord(u"ARABIC | News"), c(u"ARB", u"News"));
    // AR and ARABIC name the same language here, so both leave the text and one ARB remains.
    EXPECT_EQ(leadingLangWord(u"AR ARABIC | News"), c(u"ARB", u"News"));
    // DE takes the code first, so AR is dropped while ARABIC stays in the text as information.
    EXPECT_EQ(leadingLangWord(u"DE AR ARABIC | News"), c(u"DE", u"ARABIC News"));
    EXPECT_EQ(leadingLangWord(u"TV ARABIC | News"), c(u"ARB", u"TV News"));
    EXPECT_EQ(dropLangEcho(S{u"DE", u"DEUTSCH | Filme", false}), (S{u"DE", u"Filme", false}));
    // Without a separator after it, the language word may belong to the title, so it stays.
    EXPECT_EQ(dropLangEcho(S{u"DE", u"DEUTSCH Filme", false}), (S{u"DE", u"DEUTSCH Filme", false}));
    // Arabic does not repeat FR, so the word survives and just the separator goes; the flag passes
    // through unchanged.
    EXPECT_EQ(dropLangEcho(S{u"FR", u"Arabic | News", true}), (S{u"FR", u"Arabic News", true}));
    EXPECT_EQ(dropLangEcho(S{std::nullopt, u"DEUTSCH | Filme", false}),
              (S{std::nullopt, u"DEUTSCH | Filme", false}));
    EXPECT_EQ(dropLangEcho(S{u"DE", u"(DEUTSCH) Filme", false}), (S{u"DE", u"(DEUTSCH) Filme", false}));
}

// The regex and the scanner must agree on order and count as well as on text. The samples include
// a letter stored as a surrogate pair and a combining mark, where a unit-by-unit scan could cut a
// word differently.
TEST(GroupDecorRules, WordsMatchThePattern) {
    for (const char16_t* s : {u"Ab 1 çd𝐀", u"", u"DE|AT-CH", u"ελλάδα TV", u"a\u0301b"}) {
        std::vector<std::u16string> fromRx;
        for (const auto& m : words().all(s))
            fromRx.push_back(m.group(0));
        std::vector<std::u16string> fromScan;
        for (const auto& w : wordsOf(s))
            fromScan.push_back(w.text);
        EXPECT_EQ(fromRx, fromScan) << GroupText::u8(s);
    }
}

} // namespace
} // namespace ondrel
