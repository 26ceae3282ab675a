/*
 * Pins down how a number becomes part of a sentence in several languages. The suffix and
 * placeholder tests cover the low-level pieces, and the sentence tests check the finished wording
 * that SpeedStripTexts and SpeedVerdictTexts give for a language code and a percentage. A missing
 * or unknown code must lead to the German text, so callers need not check the code first. The
 * expected strings are exact, including the space before the percent sign and the kind of dash, so
 * a change of wording has to be made here too.
 */
#include "core/reports/speed/SpeedTexts.h"

#include "core/reports/text/PlaceholderText.h"
#include "core/reports/text/TrSuffix.h"

#include <gtest/gtest.h>

using namespace ondrel;

// The ending follows the last word of the number when read aloud, not simply its last digit. 125
// ends in 5 and gets "i", 110 ends in 10 and gets "u", 200 gets the "ü" of 100. -5 gets the "ı" of
// 0, not the "i" of 5.
TEST(TrSuffix, Possessive) {
    const struct {
        int64_t n;
        const char* suffix;
    } cases[] = {
        {1, "i"},   {2, "si"},  {3, "ü"},  {4, "ü"},    {5, "i"},   {6, "sı"},  {7, "si"},
        {8, "i"},   {9, "u"},   {10, "u"}, {20, "si"},  {30, "u"},  {40, "ı"},  {50, "si"},
        {60, "ı"},  {70, "i"},  {80, "i"}, {90, "ı"},   {0, "ı"},   {100, "ü"}, {110, "u"},
        {125, "i"}, {200, "ü"}, {-5, "ı"}, {1000, "ü"}, {101, "i"}, {55, "i"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrSuffix::possessive(c.n), c.suffix) << c.n;
    EXPECT_EQ(TrSuffix::percent(100), "%100'ü");
    EXPECT_EQ(TrSuffix::percent(-5), "%-5'ı");
    EXPECT_EQ(TrSuffix::percent(40), "%40'ı");
}

TEST(SpeedTexts, PercentSentences) {
    EXPECT_EQ(SpeedStripTexts::percentSentence(std::nullopt, 7), "7 % Ihrer üblichen Geschwindigkeit");
    EXPECT_EQ(SpeedStripTexts::percentSentence("xx", 7), "7 % Ihrer üblichen Geschwindigkeit");
    EXPECT_EQ(SpeedStripTexts::percentSentence("de", 40), "40 % Ihrer üblichen Geschwindigkeit");
    EXPECT_EQ(SpeedStripTexts::percentSentence("en", 40), "40% of your usual speed");
    EXPECT_EQ(SpeedStripTexts::percentSentence("tr", 40), "Olağan hızınızın %40'ı");
    EXPECT_EQ(SpeedStripTexts::percentSentence("hu", 40), "A szokásos sebesség 40%-a");
    // A negative percentage is neither clamped nor rejected; its sign reaches the text.
    EXPECT_EQ(SpeedStripTexts::percentSentence("en", -3), "-3% of your usual speed");
    EXPECT_EQ(SpeedVerdictTexts::lowPctSentence("en", 55),
              "Your internet is currently at 55% of its usual speed – channels may stutter because of this");
    EXPECT_EQ(SpeedVerdictTexts::lowPctSentence("tr", 55),
              "İnternetiniz şu an olağanın %55'i — kanallar bu yüzden takılabilir");
    EXPECT_EQ(SpeedVerdictTexts::lowPctSentence("de", 30),
              "Ihr Internet liefert gerade 30 % des Üblichen – deshalb können Sender stocken");
}

TEST(SpeedTexts, EveryLanguageFormatsItsNumber) {
    // Looping over HEALTH_LANGS means a language added there is tested without a change here.
    for (const std::string_view lang : HEALTH_LANGS) {
        const std::string strip = SpeedStripTexts::percentSentence(lang, 42);
        const std::string low = SpeedVerdictTexts::lowPctSentence(lang, 42);
        for (const std::string* text : {&strip, &low}) {
            EXPECT_NE(text->find("42"), std::string::npos) << lang << ": " << *text;
            // These three searches catch a placeholder left unfilled or a doubled percent sign not
            // reduced to one. Turkish puts the sign first, but "%42" matches none of them.
            EXPECT_EQ(text->find("%d"), std::string::npos) << lang;
            EXPECT_EQ(text->find("%s"), std::string::npos) << lang;
            EXPECT_EQ(text->find("%%"), std::string::npos) << lang;
        }
    }
}

TEST(SpeedTexts, LabelsAndSingleTexts) {
    EXPECT_EQ(SpeedStripTexts::of("en").same, "As usual");
    EXPECT_EQ(SpeedStripTexts::of("de").usual, "üblich");
    // Compares the whole set of labels, so the fallback cannot mix languages from label to label.
    EXPECT_EQ(SpeedStripTexts::of("xx"), SpeedStripTexts::of("de"));
    // The flag only swaps the advice after the dash; the finding before it stays the same.
    EXPECT_EQ(SpeedVerdictTexts::choppy("en", true),
              "Your connection is unstable – other downloads at home or peak hours may be the cause");
    EXPECT_EQ(SpeedVerdictTexts::choppy("en", false),
              "Your connection is unstable – moving closer to the router or using a cable may help");
    EXPECT_EQ(SpeedBlockedTexts::of(ManualGate::Block::METERED_OFF, "en"), "Turned off on mobile data");
    EXPECT_EQ(SpeedBlockedTexts::of(ManualGate::Block::METERED_OFF, "xx"), "Im Mobilfunk ausgeschaltet");
    EXPECT_EQ(SpeedBlockedTexts::of(ManualGate::Block::BUDGET, "en"), "Try again later");
    EXPECT_EQ(SpeedFailTexts::of(std::nullopt), "Messung nicht möglich");
    EXPECT_EQ(SpeedFailTexts::of("en"), "Measurement not possible");
}

TEST(PlaceholderText, FormatInteger) {
    EXPECT_EQ(placeholder::formatInteger("%d %%", 5), "5 %");
    EXPECT_EQ(placeholder::formatInteger("%%d", 5), "%d"); // "%%" first, as printf reads it
    // Only "%d" and "%%" are replaced; other printf codes stay as written and consume no argument.
    EXPECT_EQ(placeholder::formatInteger("%s and %x", 5), "%s and %x");
    // A percent sign at the very end has no next character to look at and must be kept.
    EXPECT_EQ(placeholder::formatInteger("ends with %", 5), "ends with %");
    // The smallest int64_t has no positive counterpart, so code that negates first and prints the
    // digits later would overflow. It is written as a subtraction because its digits alone do not
    // fit the type as a positive literal.
    EXPECT_EQ(placeholder::formatInteger("%d", -9'223'372'036'854'775'807 - 1), "-9223372036854775808");
}
