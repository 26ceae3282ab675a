/*
 * Pins how a Sentence turns into a status line: StatusLines::forSentence picks labelled good or
 * bad segments and, for C6, an optional rate tail, and the resulting StatusLine renders itself as
 * plain text or as words for speech. The golden table checks both renderings end to end in three
 * languages, and the later tests take the parts singly: segments, tail rules, language fallback
 * and separators. forSentence returns an optional that is empty for sentences without a line, so a
 * test must know it has one before reading through it. The contrast test of the status colours
 * stands apart from this path.
 */
#include "core/reports/status/StatusColors.h"
#include "core/reports/status/StatusLineTexts.h"
#include "core/reports/status/StatusLines.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ondrel;
using Kind = StatusLine::Kind;

namespace {

// One expected result: the inputs of forSentence, then the two renderings. In plain a "+" or "-"
// before a label gives its state and " · " separates the parts, while spoken puts state words
// after the labels and commas between the parts.
struct Golden {
    const char* lang;
    Sentence sentence;
    bool networkUp;
    std::optional<double> mbps;
    const char* plain;
    const char* spoken;
};

// German and English as written for the viewer, Arabic for a right-to-left language (the
// labels keep their logical order; the view lays them out).
const Golden GOLDENS[] = {
    {"de", Sentence::C1, true, std::nullopt, "+Netzwerk · -Internet",
     "Netzwerk verbunden, Internet nicht erreichbar"},
    {"de", Sentence::C1, false, std::nullopt, "-Netzwerk", "Netzwerk nicht verbunden"},
    {"de", Sentence::C4, true, std::nullopt, "+Internet · -Senderliste",
     "Internet erreichbar, Senderliste nicht erreichbar"},
    {"de", Sentence::C6, true, 3.46, "-Internet zu schwach für diesen Sender · Ø 3,5 Mbit/s",
     "Internet zu schwach für diesen Sender, 3,5 Mbit/s"},
    {"de", Sentence::C6, true, std::nullopt, "-Internet zu schwach für diesen Sender",
     "Internet zu schwach für diesen Sender"},
    {"en", Sentence::C1, true, std::nullopt, "+Network · -Internet",
     "Network connected, Internet not reachable"},
    {"en", Sentence::C1, false, std::nullopt, "-Network", "Network not connected"},
    {"en", Sentence::C4, true, std::nullopt, "+Internet · -Channel list",
     "Internet reachable, Channel list not reachable"},
    {"en", Sentence::C6, true, 3.46, "-Internet too weak for this channel · Ø 3.5 Mbit/s",
     "Internet too weak for this channel, 3.5 Mbit/s"},
    {"ar", Sentence::C1, true, std::nullopt, "+الشبكة · -الإنترنت", "الشبكة متصلة, الإنترنت خارج المتناول"},
    {"ar", Sentence::C1, false, std::nullopt, "-الشبكة", "الشبكة غير متصلة"},
    {"ar", Sentence::C4, true, std::nullopt, "+الإنترنت · -قائمة القنوات",
     "الإنترنت في المتناول, قائمة القنوات خارج المتناول"},
    {"ar", Sentence::C6, true, 12.25, "-الإنترنت ضعيف جدًا لهذه القناة · Ø 12,3 Mbit/s",
     "الإنترنت ضعيف جدًا لهذه القناة, 12,3 Mbit/s"},
};

} // namespace

TEST(StatusLines, Goldens) {
    for (const Golden& g : GOLDENS) {
        const auto line = StatusLines::forSentence(g.sentence, g.networkUp, g.mbps, false, g.lang);
        // Stops the test before the dereferences below, which need a value in the optional.
        ASSERT_TRUE(line) << g.lang << " " << name(g.sentence);
        EXPECT_EQ(line->plain(), g.plain) << g.lang << " " << name(g.sentence);
        EXPECT_EQ(line->spoken(g.lang), g.spoken) << g.lang << " " << name(g.sentence);
    }
}

TEST(StatusLines, SegmentsAndKinds) {
    const auto c1 = StatusLines::forSentence(Sentence::C1, true, std::nullopt, false, "de");
    EXPECT_EQ(*c1,
              (StatusLine{{{"Netzwerk", true, Kind::NET}, {"Internet", false, Kind::REACH}}, std::nullopt}));
    // With the network down the Internet segment is dropped, so the line has one segment and not
    // two bad ones.
    const auto down = StatusLines::forSentence(Sentence::C1, false, std::nullopt, false, "de");
    EXPECT_EQ(*down, (StatusLine{{{"Netzwerk", false, Kind::NET}}, std::nullopt}));
    // The flag of c4 and thirdLabel picks the last label: false gives "Channel list", true gives
    // "Provider".
    EXPECT_EQ(
        StatusLines::c4("en", true),
        (StatusLine{{{"Internet", true, Kind::REACH}, {"Provider", false, Kind::REACH}}, std::nullopt}));
    EXPECT_EQ(StatusLines::thirdLabel("en", false), "Channel list");
    EXPECT_EQ(StatusLines::thirdLabel("en", true), "Provider");
}

TEST(StatusLines, OnlyC1C4AndC6HaveALine) {
    for (const Sentence s : allSentences) {
        // komfortShown must agree with forSentence for each sentence, and say false when there is
        // no sentence at all.
        const bool has = s == Sentence::C1 || s == Sentence::C4 || s == Sentence::C6;
        EXPECT_EQ(StatusLines::forSentence(s, true, 5.0, false, "de").has_value(), has) << name(s);
        EXPECT_EQ(StatusLines::komfortShown(s), has) << name(s);
    }
    EXPECT_FALSE(StatusLines::komfortShown(std::nullopt));
}

TEST(StatusLines, C6TailOnlyForAFinitePositiveRate) {
    // A missing, zero, negative, infinite or NaN rate leaves just the one segment, so no such
    // number is ever printed in the tail.
    const std::optional<double> noTail[] = {std::nullopt, 0.0, -2.0, std::numeric_limits<double>::infinity(),
                                            std::numeric_limits<double>::quiet_NaN()};
    for (const auto& mbps : noTail) {
        const auto line = StatusLines::forSentence(Sentence::C6, true, mbps, false, "de");
        EXPECT_EQ(line->segs.size(), 1u);
        EXPECT_EQ(line->tail, std::nullopt);
    }
    EXPECT_EQ(StatusLines::forSentence(Sentence::C6, true, 50.0, true, "de")->tail, std::nullopt); // comfort
    // Below 1 the rate keeps two decimals here (0.456 gives 0.46), 12.25 keeps one, and 99.95
    // rounds up to a bare 100. 12.25 is exact in binary, so it is a true tie and fixes the
    // rounding as half up: half to even would give 12.2. The decimal sign follows the language, a
    // point for en and a comma for de and fr.
    const struct {
        double mbps;
        const char* lang;
        const char* tail;
    } tails[] = {
        {0.456, "de", "Ø 0,46 Mbit/s"}, {0.456, "en", "Ø 0.46 Mbit/s"}, {99.95, "de", "Ø 100 Mbit/s"},
        {12.25, "de", "Ø 12,3 Mbit/s"}, {12.25, "fr", "Ø 12,3 Mbit/s"},
    };
    for (const auto& t : tails)
        EXPECT_EQ(StatusLines::forSentence(Sentence::C6, true, t.mbps, false, t.lang)->tail, t.tail)
            << t.mbps;
    // A caller's own formatter.
    EXPECT_EQ(StatusLines::c6(2.0, false, "en", [](double) { return std::string("x"); }).tail, "Ø x Mbit/s");
}

TEST(StatusLines, UnknownLanguageSpeaksGerman) {
    // Labels and state words come from separate tables, so both fallbacks are checked: an unknown
    // code for the labels, no code for the spoken words.
    const auto line = StatusLines::forSentence(Sentence::C4, true, std::nullopt, false, "xx");
    EXPECT_EQ(line->plain(), "+Internet · -Senderliste");
    EXPECT_EQ(line->spoken(std::nullopt), "Internet erreichbar, Senderliste nicht erreichbar");
    EXPECT_EQ(StatusLineTexts::of(std::nullopt), StatusLineTexts::of("de"));
    EXPECT_EQ(StatusLineSpoken::of("xx"), StatusLineSpoken::of("de"));
}

TEST(StatusLine, SpokenTailDropsOnlyTheAverageSign) {
    // The leading sign goes together with the blanks and tabs at both ends, and a TEXT segment is
    // spoken as its bare label without a state word.
    const StatusLine line{{{"A", true, Kind::TEXT}}, std::string("Ø \t 3 Mbit/s \t")};
    EXPECT_EQ(line.spoken("en"), "A, 3 Mbit/s");
    // With no segments spoken puts no comma before the tail, while plain still writes its
    // separator and keeps the tail's own spaces.
    const StatusLine plainTail{{}, std::string(" 7 ")};
    EXPECT_EQ(plainTail.spoken("en"), "7");
    EXPECT_EQ(plainTail.plain(), " ·  7 ");
}

TEST(StatusLines, NetworkUp) {
    EXPECT_FALSE(StatusLines::networkUp(RefusalNetEvidence::Net::OFFLINE));
    // A network that is up but unverified counts as up, which lets C1 report a good network beside
    // an unreachable Internet.
    EXPECT_TRUE(StatusLines::networkUp(RefusalNetEvidence::Net::UNVERIFIED));
    EXPECT_TRUE(StatusLines::networkUp(RefusalNetEvidence::Net::ONLINE));
}

TEST(StatusColors, Contrast) {
    // Contrast is the ratio of the two luminances, each raised by 0.05 as in WCAG: equal colours
    // give 1, white on black gives (1 + 0.05) / (0 + 0.05) = 21. The order of the two colours does
    // not matter.
    EXPECT_DOUBLE_EQ(StatusColors::contrast(StatusColors::OK, StatusColors::OK), 1);
    EXPECT_NEAR(StatusColors::contrast(0xFFFFFFFF, 0xFF000000), 21, 1e-9);
    EXPECT_NEAR(StatusColors::contrast(0x00FFFFFF, 0xFF000000), 21, 1e-9); // alpha ignored
    EXPECT_DOUBLE_EQ(StatusColors::contrast(StatusColors::OK, StatusColors::BAD),
                     StatusColors::contrast(StatusColors::BAD, StatusColors::OK));
}
