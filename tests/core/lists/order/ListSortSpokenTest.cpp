/*
 * Checks how groups and categories get a region code, and how such codes map to speech locales.
 * The region map is built from live groups, films and series through a lookup of identities; it
 * answers single titles and collects the codes offered as chips, leaving out adult and hidden
 * entries. Most tests pass in a lookup of their own, while one fixture publishes a real index
 * through the shared holder and must clear it again. The last tests cover the locale table and the
 * choice of a voice tag with its fallback to the app language.
 */
#include "core/lists/order/ListSortSpoken.h"

#include "core/lists/index/LI.h"
#include "core/lists/index/ListIndexHolder.h"

#include <gtest/gtest.h>
#include <map>
#include <unordered_set>

using namespace ondrel;

namespace {

using Codes = std::vector<std::string>;

// The defaults, a market claim of high confidence, are enough to give a region, so a test spells
// out role or confidence just where they matter.
Claim claim(const std::string& code, Role role = Role::market, Conf conf = Conf::high) {
    return {code, role, conf, Src::legacy};
}

// The pair names two languages as one unit, and the equal flag says that neither is mere
// subtitles; both feed the scope ranks.
GroupIdentity ident(std::vector<Claim> claims, std::optional<std::string> pair = std::nullopt,
                    bool equal = false) {
    GroupIdentity g;
    g.claims = std::move(claims);
    g.pair = std::move(pair);
    g.equalPair = equal;
    return g;
}

// The identities a list index holds, per section.
struct Held {
    std::map<std::pair<int, std::string>, GroupIdentity> byTitle;
    // The returned function keeps a pointer to this object, so the object must outlive it and each
    // test holds it in a local. A missing title gives nullopt, which stands for a group the index
    // does not know.
    ListRegions::IdentityOf fn() const {
        return [this](int s, const std::string& t) -> std::optional<GroupIdentity> {
            const auto it = byTitle.find({s, t});
            if (it == byTitle.end()) return std::nullopt;
            return it->second;
        };
    }
};

// The search is case-sensitive and matches anywhere in the text, so "XXX DE" and "NL | XXX" both
// count as adult.
bool adultTitle(const std::string& t) {
    return t.find("XXX") != std::string::npos;
}

} // namespace

TEST(ListRegions, BuildsOrderedCodesAndChips) {
    Held held;
    // Several identities are here to be refused: a subtitle claim alone, a claim of low
    // confidence, and a blank title that has a good claim but still must get no region.
    held.byTitle = {
        {{0, "DE | Sport"}, ident({claim("DE")})},
        {{0, "DE | News"}, ident({claim("DE")})},
        {{0, "TR | Haber"}, ident({claim("TR")})},
        {{0, "XXX DE"}, ident({claim("DE")})},
        {{0, "XXX NL"}, ident({claim("NL")})},
        {{0, "Subs only"}, ident({claim("EN", Role::subtitle)})},
        {{0, "Low only"}, ident({claim("RU", Role::audio, Conf::low)})},
        {{0, "   "}, ident({claim("IT")})},
        {{1, "DE Filme"}, ident({claim("DE", Role::audio)})},
        {{1, "FR Films"}, ident({claim("FR", Role::audio)})},
        {{1, "IT Film"}, ident({claim("IT", Role::audio)})},
        {{2, "PL Seriale"}, ident({claim("PL", Role::audio)})},
        {{2, "ES Series"}, ident({claim("ES", Role::audio)})},
    };
    // Live groups may be absent or repeated, as in a real channel list. The adult "XXX NL" stands
    // ahead of the first "TR" group, so a leaked chip would show up in the order of codes.
    const std::vector<std::optional<std::string>> live = {"DE | Sport", std::nullopt, "XXX NL", "DE | News",
                                                          "TR | Haber", "DE | Sport", "XXX DE", "Unknown",
                                                          "Subs only",  "Low only",   "   "};
    const std::vector<ListRegions::Category> films = {{"1", "DE Filme"}, {"2", "FR Films"}, {"3", "IT Film"}};
    const std::vector<ListRegions::Category> series = {{"7", "PL Seriale"}, {"8", "ES Series"}};

    // Films are limited to ids 1 and 2, which hides "IT Film". The series get nullopt, which means
    // no limit at all.
    const ListRegions r = ListRegions::build(live, films, std::set<std::string>{"1", "2"}, series,
                                             std::nullopt, held.fn(), adultTitle);
    // Codes come in the order first met, each once: "DE | News" and the repeated "DE | Sport" add
    // nothing after the first "DE".
    EXPECT_EQ(r.regions(0), (Codes{"DE", "TR"}));
    EXPECT_EQ(r.regions(1), (Codes{"DE", "FR"}));
    EXPECT_EQ(r.regions(2), (Codes{"PL", "ES"}));
    // The chips run through live, films and series in that order. The films' "DE" is already
    // there, so that section adds just "FR".
    EXPECT_EQ(r.chipCodes(), (Codes{"DE", "TR", "FR", "PL", "ES"}));
    EXPECT_FALSE(r.isEmpty());

    struct Case {
        int section;
        std::optional<std::string> title;
        std::optional<std::string> want;
    };
    // A category can be found by its id or by its name, and the section is part of the lookup.
    // Section numbers outside 0 to 2 answer like an unknown title.
    const Case cases[] = {
        {0, "DE | Sport", "DE"},
        {0, "XXX NL", "NL"},          // an adult group keeps its identity, not its chip
        {0, "Unknown", std::nullopt}, // the index does not hold it
        {0, "Subs only", std::nullopt},
        {0, "Low only", std::nullopt},
        {0, "   ", std::nullopt},
        {0, std::nullopt, std::nullopt},
        {1, "1", "DE"}, // under its id
        {1, "DE Filme", "DE"},
        {1, "IT Film", std::nullopt}, // not visible
        {1, "3", std::nullopt},
        {2, "8", "ES"},
        {2, "DE | Sport", std::nullopt}, // another section
        {3, "DE | Sport", std::nullopt},
        {-1, "DE | Sport", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.of(c.section, c.title), c.want) << c.section << " " << c.title.value_or("<none>");
    // A section out of range gives an empty list, so callers need no check of their own.
    EXPECT_TRUE(r.regions(3).empty());
}

TEST(ListRegions, AdultByKeyAndHiddenSections) {
    Held held;
    held.byTitle = {{{1, "Erotik"}, ident({claim("DE")})}, {{2, "Drama"}, ident({claim("FR")})}};
    // The adult test also looks at the category id.
    const auto adult = [](const std::string& t) { return t == "xxx-id"; };
    // The name "Erotik" does not trip this adult test, but its id does. Films have no visibility
    // limit here, while the series get an empty set, which is a limit that lets nothing through.
    const ListRegions r = ListRegions::build({}, {{"xxx-id", "Erotik"}}, std::nullopt, {{"5", "Drama"}},
                                             std::set<std::string>{}, held.fn(), adult);
    EXPECT_EQ(r.of(1, "Erotik"), "DE");
    EXPECT_TRUE(r.regions(1).empty());
    EXPECT_EQ(r.of(2, "Drama"), std::nullopt); // an empty visible set hides every category
    // The map counts as empty although "Erotik" still has a region: what decides is whether there
    // are codes to offer, not whether single titles can be answered.
    EXPECT_TRUE(r.isEmpty());

    EXPECT_TRUE(ListRegions::empty().isEmpty());
    EXPECT_EQ(ListRegions::empty().of(0, "x"), std::nullopt);
}

TEST(ListRegions, OnlyIndexedGroupsHaveARegion) {
    // No list index is loaded: the facade decodes the title on the fly, the region map does not.
    const std::string title = "DE | Sport";
    // These two checks show that the title itself can be decoded to a main claim. The missing
    // region below is then due to the index alone, not to an unreadable title.
    ASSERT_TRUE(LI::identity(0, title));
    ASSERT_TRUE(LI::identity(0, title)->primary());
    const std::vector<std::optional<std::string>> live = {title};
    // Without the last two arguments the build falls back on its own identity lookup and adult
    // test.
    const ListRegions r = ListRegions::build(live, {}, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(r.of(0, title), std::nullopt);
    EXPECT_TRUE(r.isEmpty());
}

namespace {

// Publishes a real list index through the shared holder for one test and takes it away after.
class IndexedLive : public ::testing::Test {
protected:
    // The holder is shared by the process. An index left in it would leak into other tests, such
    // as the one above that needs none to be loaded.
    void TearDown() override { LI::holder().reset(); }
    // Makes one channel per group, numbered from 1, all in playlist 1, with no films or series.
    // The index must be complete when this returns, because tests read it straight away.
    static void publish(const std::vector<std::string>& groups) {
        std::vector<Channel> channels;
        for (size_t i = 0; i < groups.size(); ++i) {
            Channel ch;
            ch.id = std::to_string(i + 1);
            ch.playlistId = 1;
            ch.num = static_cast<int64_t>(i + 1);
            ch.name = "Channel " + ch.id;
            ch.grp = groups[i];
            channels.push_back(ch);
        }
        LI::holder().buildNow(1, channels, {}, {}, ChannelAliases{});
    }
};

} // namespace

TEST_F(IndexedLive, RegionsFromTheCurrentIndex) {
    // The index has to be published before the region map is built, since the build looks
    // identities up in it. "FR | Cinema" is left out here and appears just in the live list below.
    publish({"DE | Sport", "TR | Haber", "DE | News", "NL | XXX"});
    const std::vector<std::optional<std::string>> live = {"DE | Sport", "TR | Haber", "DE | News", "NL | XXX",
                                                          "FR | Cinema"};
    const ListRegions r = ListRegions::build(live, {}, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(r.regions(0), (Codes{"DE", "TR"}));
    EXPECT_EQ(r.chipCodes(), (Codes{"DE", "TR"}));
    EXPECT_EQ(r.of(0, std::string("NL | XXX")), "NL");            // adult: a region, but no chip
    EXPECT_EQ(r.of(0, std::string("FR | Cinema")), std::nullopt); // not in the index
}

TEST(ListRegions, LaterKeyReplacesEarlier) {
    Held held;
    // Each category is stored under id and name. The first one fills "x" and "A" with DE, then the
    // second overwrites "A" and adds "B" with FR.
    held.byTitle = {{{1, "A"}, ident({claim("DE")})}, {{1, "B"}, ident({claim("FR")})}};
    // The second category's id is the first one's name.
    const ListRegions r = ListRegions::build({}, {{"x", "A"}, {"A", "B"}}, std::nullopt, {}, std::nullopt,
                                             held.fn(), adultTitle);
    EXPECT_EQ(r.of(1, "A"), "FR");
    EXPECT_EQ(r.of(1, "x"), "DE");
    // The overwritten key does not cost a code: the list is gathered per category, so DE stays in
    // it.
    EXPECT_EQ(r.regions(1), (Codes{"DE", "FR"}));
}

TEST(ListRegions, ScopeRank) {
    Held held;
    // Two film titles carry the same pair but different claims, which shows that the pair alone
    // can make them equal. "DE/TR" has two audio claims and the equal flag, in contrast to audio
    // plus subtitles in "TR-DE".
    held.byTitle = {
        {{0, "plain"}, ident({claim("EN", Role::subtitle)})},
        {{0, "DE"}, ident({claim("DE")})},
        {{0, "TR"}, ident({claim("TR")})},
        {{0, "FR"}, ident({claim("FR")})},
        {{1, "TR-DE"}, ident({claim("TR", Role::audio), claim("DE", Role::subtitle)}, "TR-DE")},
        {{1, "TR-DE too"}, ident({claim("DE", Role::audio)}, "TR-DE")},
        {{1, "DE/TR"}, ident({claim("DE", Role::audio), claim("TR", Role::audio)}, "DE/TR", true)},
    };
    const auto fn = held.fn();
    const std::vector<std::optional<std::string>> live = {"plain", "DE", "TR", "FR"};
    const ListRegions r = ListRegions::build(live, {{"a", "TR-DE"}, {"b", "TR-DE too"}, {"c", "DE/TR"}},
                                             std::nullopt, {}, std::nullopt, fn, adultTitle);
    using O = std::optional<std::string>;
    // The first section and title name the group to be ranked, the second two name the scope it is
    // measured against.
    struct Case {
        int s;
        O t;
        int s2;
        O t2;
        int want;
    };
    // 0 is the closest rank and -1 means outside the scope. The rule is not symmetric: "plain" has
    // no region and ranks 0 in "DE", but "DE" in "plain" gives -1. For "DE/TR" both languages are
    // audio, so their order decides: DE gives 1 and TR gives 2.
    const Case cases[] = {
        {0, "plain", 0, "DE", 0}, // no region of its own
        {0, "unknown", 0, "DE", 0},     {0, std::nullopt, 0, "DE", 0},
        {0, "DE", 0, std::nullopt, -1}, // no scope
        {0, "DE", 0, "plain", -1},      // the scope has no region
        {0, "DE", 0, "DE", 0},          {0, "DE", 0, "TR", -1},
        {1, "TR-DE", 0, "TR", 1},                                        // audio language
        {1, "TR-DE", 0, "DE", 2},                                        // subtitle language
        {1, "TR-DE", 0, "FR", -1},      {1, "TR-DE", 1, "TR-DE too", 0}, // the same pair
        {1, "DE/TR", 0, "DE", 1},       {1, "DE/TR", 0, "TR", 2},
        {1, "DE/TR", 0, "FR", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.scopeRank(c.s, c.t, c.s2, c.t2), c.want)
            << c.t.value_or("<none>") << " in " << c.t2.value_or("<none>");
}

TEST(SpokenLocales, Table) {
    const Codes regions = SpokenLocales::regions();
    // The size is asserted before the fixed positions are read, because a shorter table would make
    // those reads run out of bounds.
    ASSERT_EQ(regions.size(), 90u);
    EXPECT_EQ(regions.front(), "ARB");
    EXPECT_EQ(regions[15], "DE");
    EXPECT_EQ(regions.back(), "SD");
    // A set drops repeats, so an equal size proves that no code has two rows. The map is held to
    // the same count, so no row is lost on the way into it.
    EXPECT_EQ(std::unordered_set<std::string>(regions.begin(), regions.end()).size(), 90u);
    EXPECT_EQ(SpokenLocales::MAP().size(), 90u);
    // Each row needs at least one tag, as the first serves as the primary one, and each tag must
    // have the form that the voice code accepts.
    for (const auto& [code, tags] : SpokenLocales::TABLE()) {
        EXPECT_FALSE(tags.empty()) << code;
        for (const std::string& t : tags)
            EXPECT_TRUE(VoiceLang::isLocale(t)) << code << " " << t;
    }

    using O = std::optional<std::string>;
    struct Case {
        O code;
        Codes locales;
        O primary;
        Codes alternatives;
    };
    // Codes are matched without regard to case. The first locale of a row is the primary and the
    // rest, in order, are the alternatives, so a row with one locale has none. Unknown, empty and
    // absent codes all give empty results.
    const Case cases[] = {
        {"de", {"de-DE"}, "de-DE", {}},
        {"DE", {"de-DE"}, "de-DE", {}},
        {"SD", {"ar-SA"}, "ar-SA", {}},
        {"CH", {"de-CH", "fr-CH", "it-CH"}, "de-CH", {"fr-CH", "it-CH"}},
        {"blk",
         {"sr-RS", "hr-HR", "bs-BA", "sq-AL", "mk-MK", "bg-BG"},
         "sr-RS",
         {"hr-HR", "bs-BA", "sq-AL", "mk-MK", "bg-BG"}},
        {"ZZ", {}, std::nullopt, {}},
        {"", {}, std::nullopt, {}},
        {std::nullopt, {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpokenLocales::locales(c.code), c.locales) << c.code.value_or("<none>");
        // The region map's own entry point must give the same list as the table, so callers may
        // use either.
        EXPECT_EQ(ListRegions::spoken(c.code), c.locales) << c.code.value_or("<none>");
        EXPECT_EQ(SpokenLocales::primary(c.code), c.primary) << c.code.value_or("<none>");
        EXPECT_EQ(SpokenLocales::alternatives(c.code), c.alternatives) << c.code.value_or("<none>");
    }
}

TEST(VoiceLang, Tags) {
    using O = std::optional<std::string>;
    struct Case {
        O code;
        const char* appLang;
        std::string tag;
        O orNull;
    };
    // A well-formed tag passes through as it is, and a code gives the first locale of its row, so
    // "ch" becomes "de-CH". Spaces around a code are ignored, as " tr\t" shows. Anything else
    // falls back to the app language, whose underscore turns into a hyphen: "de_AT" reads "de-AT".
    const Case cases[] = {
        {"pt-BR", "de", "pt-BR", "pt-BR"},
        {"ckb-IQ", "de", "ckb-IQ", "ckb-IQ"},
        {"ch", "en", "de-CH", "de-CH"},
        {" tr\t", "en", "tr-TR", "tr-TR"},
        {"en-us", "fr", "fr", std::nullopt}, // not of the form, and "EN-US" is not in the table
        {std::nullopt, "de_AT", "de-AT", std::nullopt},
        {"ZZ", "tr_TR", "tr-TR", std::nullopt},
        {"", "de", "de", std::nullopt},
    };
    // Both functions run on the same input: the first must always end in a usable tag, while the
    // second gives nullopt wherever the first had to fall back.
    for (const Case& c : cases) {
        EXPECT_EQ(VoiceLang::tag(c.code, c.appLang), c.tag) << c.code.value_or("<none>");
        EXPECT_EQ(VoiceLang::tagOrNull(c.code), c.orNull) << c.code.value_or("<none>");
    }
    // A padded tag does not match the pattern and no row holds it.
    EXPECT_EQ(VoiceLang::tagOrNull("pt-BR "), std::nullopt);
    // Padding is thus forgiven for a table code but not for a full tag, and the app language takes
    // over.
    EXPECT_EQ(VoiceLang::tag("pt-BR ", "de"), "de");
}
