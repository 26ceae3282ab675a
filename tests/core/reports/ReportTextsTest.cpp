/*
 * Checks the text tables of the reports: how a language code picks a table, how placeholders are
 * filled, and which stall sentences have a wording. A missing or unknown code falls back to German
 * in each table tried here, so callers get a text without checking the code first.
 */
#include "core/reports/text/ReportTexts.h"

#include "core/reports/report/CredentialLinkTexts.h"
#include "core/reports/text/PlaceholderText.h"
#include "core/reports/report/ReportMoreTexts.h"
#include "core/reports/report/ReportOffTexts.h"
#include "core/reports/stall/StallSentenceTexts.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(ReportTexts, GermanForNoOrAnUnknownCode) {
    EXPECT_EQ(ReportTexts::of(std::nullopt), ReportTexts::of("de"));
    EXPECT_EQ(ReportTexts::of("xx"), ReportTexts::of("de"));
    EXPECT_EQ(ReportTexts::of("EN"), ReportTexts::of("de")); // looked up exactly
    EXPECT_EQ(ReportOffTexts::of("zz"), ReportOffTexts::of("de"));
    EXPECT_EQ(ReportMoreTexts::of(std::nullopt), ReportMoreTexts::of("de"));
    // An empty code is treated like an unknown one.
    EXPECT_EQ(CredentialLinkTexts::of(""), CredentialLinkTexts::of("de"));
    EXPECT_EQ(ReportTexts::of("en").title, "Connection report");
    EXPECT_EQ(ReportTexts::of("de").list, "Senderliste");
}

TEST(ReportTexts, PlaceholdersFilled) {
    EXPECT_EQ(placeholder::replaceAll(ReportTexts::of("de").v3p, "{p}", "40 %"),
              "Ihre Internetleitung liefert wiederholt nur 40 % der üblichen Geschwindigkeit. Melden Sie das "
              "Ihrem Internetanbieter.");
    EXPECT_EQ(placeholder::replaceAll(ReportTexts::of("en").v3m, "{m}", "8 Mbit/s"),
              "Your internet line repeatedly delivers only 8 Mbit/s. Report this to your internet provider.");
    // Each occurrence is replaced, and the inserted value is plain text, so a percent sign in it
    // stays as it is.
    EXPECT_EQ(placeholder::replaceAll("{p} and {p}", "{p}", "%d"), "%d and %d"); // never formatted again
}

TEST(StallSentenceTexts, Wordings) {
    // The flag picks between two wordings of the same sentence: false speaks of the channel list,
    // true of the stream provider.
    EXPECT_EQ(StallSentenceTexts::text(Sentence::C4, "en", false),
              "Your channel list can’t be reached right now. Your internet is working.");
    EXPECT_EQ(StallSentenceTexts::text(Sentence::C4, "en", true),
              "Your stream provider can’t be reached right now. Your internet is working.");
    EXPECT_EQ(StallSentenceTexts::text(Sentence::C3, "de", false),
              "Dieser Sender sendet gerade nicht – Sie können einen anderen Sender versuchen");
    EXPECT_EQ(StallSentenceTexts::text(Sentence::C1, "en", false),
              "No internet connection. Please check your modem.");
    EXPECT_EQ(StallSentenceTexts::text(Sentence::C6, "de", false),
              "Dieser Sender braucht mehr, als Ihre Verbindung gerade liefert.");
    // These sentences have no wording with this flag; the caller gets nullopt, not an empty
    // string, and must handle it.
    for (const Sentence s : {Sentence::C2, Sentence::C5, Sentence::C7, Sentence::C8, Sentence::C9})
        EXPECT_EQ(StallSentenceTexts::text(s, "en", false), std::nullopt) << name(s);
    // The fallback to German keeps the flag, so the wording variant is not lost with the language.
    EXPECT_EQ(StallSentenceTexts::of("xx", false), StallSentenceTexts::of("de", false));
    EXPECT_EQ(StallSentenceTexts::of(std::nullopt, true), StallSentenceTexts::of("de", true));
}
