/*
 * Passes a raw title, the label already split from it, a section number, learned code positions
 * and optional content evidence to the identity parser. The parser returns an identity, with its
 * claims, rule names and badge, together with a corrected label, and the tests check that these
 * agree. Claims are compared as "code/role/confidence/source" strings, in order. The large table
 * covers titles with one language or region, and the later tests cover platforms, language pairs
 * and multi-language titles.
 */
#include "tests/core/lists/Printers.h"
#include "core/lists/groups/GroupIdentityParser.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using TvGroupLabels::Lbl;

// The last field stays false in every label built here, so a result with it set would fail the
// comparison.
Lbl lbl(std::optional<std::string> code, std::string text, bool category = false) {
    return Lbl{std::move(code), std::move(text), category, false};
}

// Flattening the claims lets one comparison cover code, role, confidence, source and order, and
// gives readable output on failure.
std::vector<std::string> texts(const GroupIdentity& id) {
    std::vector<std::string> out;
    for (const auto& c : id.claims)
        out.push_back(c.text());
    return out;
}

using Strings = std::vector<std::string>;

// The fields from raw to ev are the input and the last three are the expected result. Rows rely on
// this order because they are filled by position.
struct Case {
    const char* raw;
    // The label before correction. Some rows pass one that does not match the title, such as code
    // HD with text "x" for "Sport HD | Germany"; the expected "Sport HD" shows that the text is
    // rebuilt from raw.
    Lbl in;
    // Selects the role of a plain country code: "DE | Sport" is a market claim in section 0 and an
    // audio claim in section 1.
    int section;
    // Three flags say where this section is known to carry codes: first token, middle token or
    // last token. With all of them off, "TR Spor" gets no code; with the first one on, it gives TR
    // and "Spor".
    SectionCtx ctx;
    // What the group's content suggests: a count, an optional code and a share. "Ulusal" has no
    // code in its title, so 6 entries pointing to TR give a medium claim.
    std::optional<GroupEv> ev;
    // The order matters: for "AFR | Nigeria" the country comes first and the bloc follows with its
    // confidence lowered from high to medium.
    Strings claims;
    // In this table an empty list goes with a label that comes back unchanged. The reverse does
    // not hold: the Cyrillic row records R-SCRIPT and still keeps its label.
    Strings rules;
    // The label after correction. Its text must not become empty: "YU | Filmovi EX" loses the EX,
    // but "YU | EX" keeps it because nothing else is left.
    Lbl out;
};

// Turns on the first-token position alone. The code must be followed directly by a word: "TR -
// Spor" stays without a code even with this flag.
SectionCtx prefixCtx() {
    return SectionCtx{true, false, false};
}
GroupEv ev(int64_t total, double share) {
    return GroupEv{total, std::nullopt, share};
}

// AR is the hardest prefix to read. Argentina or a capitalised ARG in the text makes it ARG, while
// a lower-case "arg" does not and leaves ARB. Evidence can also move it to ARG, but not when the
// title spells out "Arabic", even with a share of 1.0.
TEST(GroupIdentity, RuleChain) {
    // The script rows differ in strength. Greek and Hebrew letters give a high claim and a code,
    // while Cyrillic gives a low claim and no code. Four Latin letters beside four Greek ones give
    // nothing. A Persian title gives PRS, but adding the word for Arabic turns it into ARB.
    const Case cases[] = {
        {"DE | Sport", lbl("DE", "Sport"), 0, {}, {}, {"DE/market/high/legacy"}, {}, lbl("DE", "Sport")},
        {"DE | Sport", lbl("DE", "Sport"), 1, {}, {}, {"DE/audio/high/legacy"}, {}, lbl("DE", "Sport")},
        {"Fussball Liga",
         lbl("DE", "Fussball Liga"),
         0,
         {},
         {},
         {"DE/market/high/content"},
         {},
         lbl("DE", "Fussball Liga")},
        {"Sport HD Live",
         lbl("HD", "Sport Live"),
         0,
         {},
         {},
         {},
         {"R-FALSE"},
         lbl(std::nullopt, "Sport HD Live")},
        {"Sport HD | Germany",
         lbl("HD", "x"),
         0,
         {},
         {},
         {"DE/market/high/tokenStrong"},
         {"R-FALSE"},
         lbl("DE", "Sport HD")},
        {"YU | Filmovi EX",
         lbl("YU", "Filmovi EX"),
         0,
         {},
         {},
         {"XYU/bloc/high/legacy"},
         {"R-XYU"},
         lbl("XYU", "Filmovi")},
        {"YU | EX", lbl("YU", "EX"), 0, {}, {}, {"XYU/bloc/high/legacy"}, {"R-XYU"}, lbl("XYU", "EX")},
        {"EX-YU | Filme",
         lbl("EX-YU", "Filme"),
         0,
         {},
         {},
         {"XYU/bloc/high/legacy"},
         {"R-XYU"},
         lbl("XYU", "Filme")},
        {"Filmovi ex yugoslavia",
         lbl(std::nullopt, "Filmovi ex yugoslavia"),
         0,
         {},
         {},
         {"XYU/bloc/high/tokenStrong"},
         {"R-XYU"},
         lbl("XYU", "Filmovi ex yugoslavia")},
        {"Ex-Jugoslawien Filme",
         lbl(std::nullopt, "Ex-Jugoslawien Filme"),
         0,
         {},
         {},
         {"XYU/bloc/high/tokenStrong"},
         {"R-XYU"},
         lbl("XYU", "Ex-Jugoslawien Filme")},
        {"AR | Futbol Argentina",
         lbl("AR", "Futbol Argentina"),
         0,
         {},
         {},
         {"ARG/market/high/name"},
         {"R-AR"},
         lbl("ARG", "Futbol Argentina")},
        {"AR | Futbol ARG",
         lbl("AR", "Futbol ARG"),
         0,
         {},
         {},
         {"ARG/market/high/name"},
         {"R-AR"},
         lbl("ARG", "Futbol ARG")},
        {"AR | futbol arg",
         lbl("AR", "futbol arg"),
         0,
         {},
         {},
         {"ARB/market/high/tokenStrong"},
         {"R-AR"},
         lbl("ARB", "futbol arg")},
        {"AR Sport",
         lbl("ARB", "Sport"),
         0,
         {},
         ev(5, 0.8),
         {"ARG/market/medium/content"},
         {"R-AR"},
         lbl("ARG", "Sport")},
        {"AR Sport",
         lbl("ARB", "Sport"),
         0,
         {},
         ev(4, 1.0),
         {"ARB/market/high/content"},
         {},
         lbl("ARB", "Sport")},
        {"AR Sport",
         lbl("ARB", "Sport"),
         0,
         {},
         ev(5, 0.79),
         {"ARB/market/high/content"},
         {},
         lbl("ARB", "Sport")},
        {"Arabic Sport",
         lbl("ARB", "Arabic Sport"),
         0,
         {},
         ev(5, 1.0),
         {"ARB/market/high/legacy"},
         {},
         lbl("ARB", "Arabic Sport")},
        {"Argentina Futbol",
         lbl(std::nullopt, "Argentina Futbol"),
         0,
         {},
         {},
         {"ARG/market/high/name"},
         {"R-AR"},
         lbl("ARG", "Argentina Futbol")},
        {"Movies (ENGLISH)",
         lbl(std::nullopt, "Movies (ENGLISH)"),
         0,
         {},
         {},
         {"ENG/market/high/tokenStrong"},
         {"R-WEAK"},
         lbl("ENG", "Movies (ENGLISH)")},
        {"Movies (ENGLISH)",
         lbl("ENG", "Movies"),
         0,
         {},
         {},
         {"ENG/market/high/legacy"},
         {},
         lbl("ENG", "Movies")},
        {"DE | Filme (ENGLISH)",
         lbl("DE", "Filme (ENGLISH)"),
         1,
         {},
         {},
         {"DE/audio/high/legacy"},
         {},
         lbl("DE", "Filme (ENGLISH)")},
        {"FR | Filme (ENGLISH)",
         lbl("DE", "Filme"),
         1,
         {},
         {},
         {"ENG/audio/high/tokenStrong"},
         {"R-WEAK"},
         lbl("ENG", "Filme")},
        {"Sport-DE", lbl("DE", "Sport-DE"), 0, {}, {}, {}, {"R-WEAK"}, lbl(std::nullopt, "Sport-DE")},
        {"Sport - DE", lbl("DE", "Sport"), 0, {}, {}, {"DE/market/high/legacy"}, {}, lbl("DE", "Sport")},
        {"TR Spor",
         lbl(std::nullopt, "TR Spor"),
         0,
         prefixCtx(),
         {},
         {"TR/market/high/tokenLearned"},
         {"R-WEAK"},
         lbl("TR", "Spor")},
        {"TR Spor", lbl(std::nullopt, "TR Spor"), 0, {}, {}, {}, {}, lbl(std::nullopt, "TR Spor")},
        {"TR - Spor",
         lbl(std::nullopt, "TR - Spor"),
         0,
         prefixCtx(),
         {},
         {},
         {},
         lbl(std::nullopt, "TR - Spor")},
        {"TR Spor-DE",
         lbl("DE", "TR Spor-DE"),
         0,
         prefixCtx(),
         {},
         {"TR/market/high/tokenLearned"},
         {"R-WEAK"},
         lbl("TR", "Spor-DE")},
        {"Sport TR",
         lbl(std::nullopt, "Sport TR"),
         0,
         SectionCtx{false, false, true},
         {},
         {"TR/market/high/tokenLearned"},
         {"R-WEAK"},
         lbl("TR", "Sport")},
        {"VOD TR Aksiyon",
         lbl(std::nullopt, "VOD TR Aksiyon"),
         1,
         SectionCtx{false, true, false},
         {},
         {"TR/audio/high/tokenLearned"},
         {"R-WEAK"},
         lbl("TR", "VOD Aksiyon")},
        {"AFR | Nigeria",
         lbl("AFR", "Nigeria"),
         0,
         {},
         {},
         {"NG/market/high/name", "AFR/bloc/medium/tokenStrong"},
         {"R-SPECIFIC"},
         lbl("NG", "Nigeria")},
        {"AFR | Kurdistan",
         lbl("AFR", "Kurdistan"),
         0,
         {},
         {},
         {"KRD/community/high/name", "AFR/bloc/medium/tokenStrong"},
         {"R-SPECIFIC"},
         lbl("KRD", "Kurdistan")},
        {"AFR | Sport", lbl("AFR", "Sport"), 0, {}, {}, {"AFR/bloc/high/legacy"}, {}, lbl("AFR", "Sport")},
        {"Ελληνικές Ταινίες",
         lbl(std::nullopt, "Ελληνικές Ταινίες"),
         0,
         {},
         {},
         {"GR/market/high/script"},
         {"R-SCRIPT"},
         lbl("GR", "Ελληνικές Ταινίες")},
        {"סרטים ישראליים",
         lbl(std::nullopt, "סרטים ישראליים"),
         0,
         {},
         {},
         {"HBR/community/high/script"},
         {"R-SCRIPT"},
         lbl("HBR", "סרטים ישראליים")},
        {"Русские фильмы",
         lbl(std::nullopt, "Русские фильмы"),
         0,
         {},
         {},
         {"CYR/market/low/script"},
         {"R-SCRIPT"},
         lbl(std::nullopt, "Русские фильмы")},
        {"abcd αβγδ", lbl(std::nullopt, "abcd αβγδ"), 0, {}, {}, {}, {}, lbl(std::nullopt, "abcd αβγδ")},
        {"فيلم پارسی",
         lbl(std::nullopt, "فيلم پارسی"),
         0,
         {},
         {},
         {"PRS/community/medium/script"},
         {"R-SCRIPT"},
         lbl("PRS", "فيلم پارسی")},
        {"فيلم عربي پارسی",
         lbl(std::nullopt, "فيلم عربي پارسی"),
         0,
         {},
         {},
         {"ARB/market/medium/script"},
         {"R-SCRIPT"},
         lbl("ARB", "فيلم عربي پارسی")},
        {"Ulusal",
         lbl(std::nullopt, "Ulusal"),
         0,
         {},
         GroupEv{6, std::string("TR"), 0},
         {"TR/market/medium/content"},
         {"R-CONTENT"},
         lbl("TR", "Ulusal")},
        {"VIP | Sports",
         lbl("VIP", "Sports", true),
         0,
         {},
         {},
         {},
         {"R-FALSE"},
         lbl(std::nullopt, "VIP | Sports")},
        {"SW | Sports", lbl("SW", "Sports", true), 0, {}, {}, {}, {}, lbl("SW", "Sports", true)},
        {"", lbl(std::nullopt, ""), 0, {}, {}, {}, {}, lbl(std::nullopt, "")},
    };
    for (const auto& c : cases) {
        // The raw title goes in next to the label because a correction may need words that the
        // label lost: "Sport HD Live" arrives as HD plus "Sport Live" and must come back whole.
        const auto [id, out] = GroupIdentityParser::identity(c.raw, c.in, c.section, c.ctx, c.ev);
        EXPECT_EQ(texts(id), c.claims) << c.raw;
        EXPECT_EQ(id.rules, c.rules) << c.raw;
        EXPECT_EQ(out, c.out) << c.raw;
        // The badge has to follow the corrected label, not the claims: the Cyrillic row has a
        // claim but no badge.
        EXPECT_EQ(id.badge, out.code) << c.raw;
    }
}

TEST(GroupIdentity, Platforms) {
    // NF names a platform, so it is recorded there and R-FALSE rejects it as a language code.
    auto [nf, nfLbl] = GroupIdentityParser::identity("NF | Series", lbl("NF", "Series"), 1, {}, {});
    EXPECT_EQ(nf.platform, "NETFLIX");
    EXPECT_EQ(nf.rules, Strings{"R-FALSE"});
    // The platform is found in the title even though the label has no code. With nothing to
    // reject, no rule is recorded.
    auto [hbo, hboLbl] =
        GroupIdentityParser::identity("HBO | Series", lbl(std::nullopt, "HBO | Series"), 1, {}, {});
    EXPECT_EQ(hbo.platform, "HBO");
    EXPECT_TRUE(hbo.rules.empty());
    // HD sits inside the longer word HDTV and is not a token of its own, so R-FALSE does not fire
    // although the label says HD.
    auto [hd, hdLbl] = GroupIdentityParser::identity("Sport HDTV", lbl("HD", "Sport HDTV"), 0, {}, {});
    EXPECT_TRUE(hd.rules.empty());
    EXPECT_EQ(hd.platform, std::nullopt);
}

// In a dash pair the order carries meaning: the first code is the audio language and the second
// the subtitles.
TEST(GroupIdentity, DashPair) {
    auto [id, out] = GroupIdentityParser::identity("TR-DE | Filme", lbl("TR-DE", "Filme"), 1, {}, {});
    EXPECT_EQ(texts(id), (Strings{"TR/audio/high/tokenStrong", "DE/subtitle/high/tokenStrong"}));
    EXPECT_EQ(id.pair, "TR-DE");
    EXPECT_FALSE(id.equalPair);
    EXPECT_EQ(id.audioCode(), "TR");
    EXPECT_EQ(id.subtitleCode(), "DE");
    EXPECT_EQ(id.primary()->code, "TR");
    EXPECT_EQ(id.rules, Strings{"R-ROLE"});
    EXPECT_EQ(out, lbl("TR-DE", "Filme"));

    auto [en, enLbl] = GroupIdentityParser::identity("EN-DE | Movies", lbl("EN-DE", "Movies"), 1, {}, {});
    // The claim uses the normalised ENG although the title says EN.
    EXPECT_EQ(texts(en), (Strings{"ENG/audio/high/tokenStrong", "DE/subtitle/high/tokenStrong"}));

    // Equal halves say nothing about roles, so the code stays as one audio claim and no pair is
    // set.
    auto [same, sameLbl] = GroupIdentityParser::identity("DE-DE | Filme", lbl("DE-DE", "Filme"), 1, {}, {});
    EXPECT_EQ(texts(same), Strings{"DE-DE/audio/high/legacy"});
    EXPECT_EQ(same.pair, std::nullopt);
}

// A slash joins two equal audio languages, in contrast to the dash.
TEST(GroupIdentity, SlashPair) {
    auto [id, out] = GroupIdentityParser::identity("DE/TR", lbl(std::nullopt, "DE/TR"), 1, {}, {});
    EXPECT_EQ(texts(id), (Strings{"DE/audio/high/tokenStrong", "TR/audio/high/tokenStrong"}));
    EXPECT_EQ(id.pair, "DE/TR");
    EXPECT_TRUE(id.equalPair);
    EXPECT_EQ(id.equalCodes(), (Strings{"DE", "TR"}));
    // Neither language leads, so there is no single audio code; callers have to read equalCodes
    // instead.
    EXPECT_EQ(id.audioCode(), std::nullopt);
    // The pair is the entire title, so it serves as both code and text.
    EXPECT_EQ(out, lbl("DE/TR", "DE/TR"));
    EXPECT_EQ(id.badge, "DE/TR");
    EXPECT_EQ(id.rules, Strings{"R-ROLE"});

    // An ampersand is stored as a slash pair, and here the words after the bar become the text.
    auto [amp, ampLbl] =
        GroupIdentityParser::identity("DE & TR | Filme", lbl(std::nullopt, "DE & TR | Filme"), 1, {}, {});
    EXPECT_EQ(amp.pair, "DE/TR");
    EXPECT_EQ(ampLbl, lbl("DE/TR", "Filme"));
}

// US stays the market, and a different second code adds an audio claim beside it, even in section
// 0.
TEST(GroupIdentity, UsWithSecondLanguage) {
    auto [es, esLbl] = GroupIdentityParser::identity("USA-ES", lbl("US", "ES"), 0, {}, {});
    EXPECT_EQ(texts(es), (Strings{"US/market/high/legacy", "ES/audio/high/tokenStrong"}));
    EXPECT_EQ(es.rules, Strings{"R-ROLE"});
    auto [us, usLbl] = GroupIdentityParser::identity("USA-US", lbl("US", "US"), 0, {}, {});
    // Repeating US adds no language, so just the absence of an audio role is checked, not the full
    // list of claims.
    for (const auto& c : us.claims)
        EXPECT_NE(c.role, Role::audio);
}

// A multi-language title drops a code that it does not itself show: the label says DE, but "Filme
// Multi Audio" does not.
TEST(GroupIdentity, MultiLanguage) {
    auto [m, mLbl] =
        GroupIdentityParser::identity("Filme Multi Audio", lbl("DE", "Filme Multi Audio"), 1, {}, {});
    EXPECT_TRUE(m.claims.empty());
    EXPECT_EQ(m.badge, std::nullopt);
    EXPECT_EQ(mLbl, lbl(std::nullopt, "Filme Multi Audio"));
    EXPECT_EQ(m.rules, Strings{"R-ROLE"});
    EXPECT_TRUE(m.multi);

    // Here DE is written at the head of the title, so the claim survives and the multi flag is set
    // beside it.
    auto [head, headLbl] =
        GroupIdentityParser::identity("DE | Filme MULTI", lbl("DE", "Filme MULTI"), 1, {}, {});
    EXPECT_EQ(texts(head), Strings{"DE/audio/high/legacy"});
    EXPECT_TRUE(head.multi);

    auto [sub, subLbl] =
        GroupIdentityParser::identity("Filme multi-sub", lbl("DE", "Filme multi-sub"), 1, {}, {});
    // Multiple subtitles say nothing against the audio language, so the DE claim stays where
    // "Multi Audio" removed it.
    EXPECT_EQ(sub.claims.size(), 1u);
    EXPECT_TRUE(sub.multi);
    EXPECT_TRUE(GroupIdentityParser::isMulti("Filme multisub"));
    // The marker must not match at the start of a longer ordinary word.
    EXPECT_FALSE(GroupIdentityParser::isMulti("Multimedia"));
}

TEST(GroupIdentity, PrimarySkipsSubtitleAndLow) {
    GroupIdentity id;
    // The first two claims are unfit on purpose, one for its subtitle role and one for its low
    // confidence, so TR wins from last place.
    id.claims = {{"DE", Role::subtitle, Conf::high, Src::tokenStrong},
                 {"CYR", Role::market, Conf::low, Src::script},
                 {"TR", Role::audio, Conf::medium, Src::content}};
    EXPECT_EQ(id.primary()->code, "TR");
    EXPECT_EQ(GroupIdentity::none().primary(), std::nullopt);
    // Pins the text form on which the claim comparisons in the other tests depend.
    EXPECT_EQ(Claim({"DE", Role::market, Conf::high, Src::legacy}).text(), "DE/market/high/legacy");
}

} // namespace
} // namespace ondrel
