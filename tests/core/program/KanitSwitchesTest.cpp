/*
 * Pins down how KanitSwitches::parse turns a map of environment variables into typed switches. The
 * helper on() adds the master variable ONDREL_KANIT=1, while tests that call parse directly decide
 * for themselves whether it is there. The table test parses each row both ways, because a value
 * that counts in the self-test mode must have no effect outside it. The settings page is the
 * exception and has its own test.
 */
#include "core/program/KanitSwitches.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Env = KanitSwitches::Env;

// Takes the map by value so that it can be extended. emplace leaves an existing key alone, so an
// ONDREL_KANIT already in env would win over the "1" added here.
KanitSwitches on(Env env) {
    env.emplace("ONDREL_KANIT", "1");
    return KanitSwitches::parse(env);
}

TEST(KanitSwitchesTest, MasterSwitchIsExactlyOne) {
    struct Case {
        std::optional<std::string> value;
        bool on;
    };
    // Only the exact text "1" counts: padding, a leading zero or a word leaves the mode off, just
    // as an absent or empty variable does.
    const Case cases[] = {
        {std::nullopt, false}, {"1", true},   {"true", false}, {"01", false},
        {" 1", false},         {"1 ", false}, {"", false},
    };
    for (const Case& c : cases) {
        Env env{{"ONDREL_KANIT_FILM", "1"}, {"ONDREL_KANIT_SES", "1"}};
        if (c.value) env.emplace("ONDREL_KANIT", *c.value);
        const KanitSwitches s = KanitSwitches::parse(env);
        EXPECT_EQ(s.on, c.on) << c.value.value_or("absent");
        // Outside the self-test mode no switch counts.
        EXPECT_EQ(s.film, c.on);
        // False in all rows for two reasons: with the mode on, ONDREL_KANIT_SES=1 asks for sound;
        // with it off, silence does not apply.
        EXPECT_FALSE(s.sessiz);
    }
}

// In the self-test mode silence is the default and sound needs exactly "1"; "0" and "true" both
// count as not asking for it.
TEST(KanitSwitchesTest, SilentUnlessSoundIsAskedFor) {
    EXPECT_TRUE(on({}).sessiz);
    EXPECT_TRUE(on({{"ONDREL_KANIT_SES", "0"}}).sessiz);
    EXPECT_TRUE(on({{"ONDREL_KANIT_SES", "true"}}).sessiz);
    EXPECT_FALSE(on({{"ONDREL_KANIT_SES", "1"}}).sessiz);
}

// This variable gets through without the master switch: "konto" arrives by a bare parse, "sprache"
// by on(). An absent variable leaves settingsPage without a value.
TEST(KanitSwitchesTest, SettingsPageIsReadAlsoOutsideTheSelfTestMode) {
    EXPECT_EQ(KanitSwitches::parse({{"ONDREL_KANIT_AYAR", "konto"}}).settingsPage, "konto");
    EXPECT_EQ(on({{"ONDREL_KANIT_AYAR", "sprache"}}).settingsPage, "sprache");
    EXPECT_FALSE(KanitSwitches::parse({}).settingsPage);
}

// One row per switch and form: the value given and what it reads as.
TEST(KanitSwitchesTest, EverySwitchReadsAsItsForm) {
    struct Case {
        const char* variable;
        const char* value;
        std::function<bool(const KanitSwitches&)> holds;
    };
    // Malformed numbers fall back to the default: "7,5" and "1e3" leave runSeconds at 15, "x"
    // leaves channelRow at 0. An unknown tab such as "kino" gives no tab but still sets tabSet. An
    // empty ONDREL_KANIT_LAND is a value, an empty ONDREL_KANIT_PNG is none. ONDREL_KANIT_TEKER is
    // bound to the int range: 2147483648 is one too many and is dropped, while -2147483648 is
    // kept, spelled -2147483647 - 1 because the positive literal does not fit an int.
    const Case cases[] = {
        {"ONDREL_KANIT_SN", "30", [](auto& s) { return s.runSeconds == 30; }},
        {"ONDREL_KANIT_SN", "7.5", [](auto& s) { return s.runSeconds == 7.5; }},
        {"ONDREL_KANIT_SN", "7,5", [](auto& s) { return s.runSeconds == 15; }},
        {"ONDREL_KANIT_SN", "1e3", [](auto& s) { return s.runSeconds == 15; }},
        {"ONDREL_KANIT_ACILIS", "0", [](auto& s) { return s.acilis == "0"; }},
        {"ONDREL_KANIT_FILM", "1", [](auto& s) { return s.film; }},
        {"ONDREL_KANIT_FILM", "yes", [](auto& s) { return !s.film; }},
        {"ONDREL_KANIT_SEKME", "filme", [](auto& s) { return s.tab == "filme" && s.tabSet; }},
        {"ONDREL_KANIT_SEKME", "kino", [](auto& s) { return !s.tab && s.tabSet; }},
        {"ONDREL_KANIT_LAND", "DE", [](auto& s) { return s.country == "DE"; }},
        {"ONDREL_KANIT_LAND", "", [](auto& s) { return s.country == ""; }}, // the "other" bucket
        {"ONDREL_KANIT_GRUPLAR", "1", [](auto& s) { return s.groups; }},
        {"ONDREL_KANIT_CANLI_SIRALA", "za", [](auto& s) { return s.liveSort == VodSort::za; }},
        {"ONDREL_KANIT_CANLI_SIRALA", "ZA", [](auto& s) { return !s.liveSort; }},
        {"ONDREL_KANIT_TASI", "3", [](auto& s) { return s.moveGroup == 3; }},
        {"ONDREL_KANIT_TASI", "-1", [](auto& s) { return !s.moveGroup; }},
        {"ONDREL_KANIT_FAV", "multi", [](auto& s) { return s.multiFav == true; }},
        {"ONDREL_KANIT_FAV", "single", [](auto& s) { return s.multiFav == false; }},
        {"ONDREL_KANIT_TAM", "1", [](auto& s) { return s.fullWindow; }},
        {"ONDREL_KANIT_ZAP", "-2", [](auto& s) { return s.zap == -2; }},
        {"ONDREL_KANIT_ZAP", "0", [](auto& s) { return !s.zap; }},
        {"ONDREL_KANIT_ZAP", "+3", [](auto& s) { return s.zap == 3; }},
        {"ONDREL_KANIT_ZAP", "2.0", [](auto& s) { return !s.zap; }},
        {"ONDREL_KANIT_KANAL", "4", [](auto& s) { return s.channelRow == 4; }},
        {"ONDREL_KANIT_KANAL", "x", [](auto& s) { return s.channelRow == 0; }},
        {"ONDREL_KANIT_REHBER", "1", [](auto& s) { return s.guide; }},
        {"ONDREL_KANIT_SON", "1", [](auto& s) { return s.previous; }},
        {"ONDREL_KANIT_ARSIV", "2", [](auto& s) { return s.archive == 2; }},
        {"ONDREL_KANIT_ARSIV", "0", [](auto& s) { return !s.archive; }},
        {"ONDREL_KANIT_ARSIV_CIK", "1", [](auto& s) { return s.archiveExit; }},
        {"ONDREL_KANIT_ARSIV_ILERI", "-30.5", [](auto& s) { return s.archiveSeek == -30.5; }},
        {"ONDREL_KANIT_ARSIV_ILERI", "30s", [](auto& s) { return !s.archiveSeek; }},
        {"ONDREL_KANIT_PANEL", "audio", [](auto& s) { return s.panel == "audio"; }},
        {"ONDREL_KANIT_PANEL", "video", [](auto& s) { return !s.panel; }},
        {"ONDREL_KANIT_TEKER", "-3", [](auto& s) { return s.wheel == -3; }},
        {"ONDREL_KANIT_TEKER", "2147483648", [](auto& s) { return !s.wheel; }},
        {"ONDREL_KANIT_TEKER", "-2147483648", [](auto& s) { return s.wheel == -2147483647 - 1; }},
        {"ONDREL_KANIT_PNG", "/tmp/shot.png", [](auto& s) { return s.png == "/tmp/shot.png"; }},
        {"ONDREL_KANIT_PNG", "", [](auto& s) { return !s.png; }},
        {"ONDREL_KANIT_SIRALA", "rate", [](auto& s) { return s.vodSort == VodSort::rate; }},
        {"ONDREL_KANIT_SATIR", "g:Drama", [](auto& s) { return s.row == "g:Drama"; }},
        {"ONDREL_KANIT_ARA", "tages", [](auto& s) { return s.search == "tages"; }},
        {"ONDREL_KANIT_DETAY", "1", [](auto& s) { return s.detail; }},
        {"ONDREL_KANIT_DETAY_AD", "Matrix", [](auto& s) { return s.detailName == "Matrix"; }},
        {"ONDREL_KANIT_MERKEN", "1", [](auto& s) { return s.mark; }},
        {"ONDREL_KANIT_OYNAT", "1", [](auto& s) { return s.play; }},
        {"ONDREL_KANIT_GUNCELLE", "evet", [](auto& s) { return s.acceptUpdate == true; }},
        {"ONDREL_KANIT_GUNCELLE", "hayir", [](auto& s) { return s.acceptUpdate == false; }},
        {"ONDREL_GUNCELLEME_KOD", "120", [](auto& s) { return s.updateVersionCode == 120; }},
        {"ONDREL_GUNCELLEME_KOD", "12a", [](auto& s) { return !s.updateVersionCode; }},
        {"ONDREL_GUNCELLEME_HEDEF", "/opt/ondrel", [](auto& s) { return s.updateTarget == "/opt/ondrel"; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.holds(on({{c.variable, c.value}}))) << c.variable << "=" << c.value;
        // Outside the self-test mode the same value is ignored.
        if (std::string(c.variable) != "ONDREL_KANIT_AYAR") {
            const KanitSwitches off = KanitSwitches::parse({{c.variable, c.value}});
            // Optional members are tested by presence, not content: a country holding "" would
            // still count as set, so the empty ONDREL_KANIT_LAND row is a real check here too.
            EXPECT_FALSE(off.film || off.tab || off.tabSet || off.country || off.groups || off.liveSort ||
                         off.moveGroup || off.multiFav || off.zap || off.archive || off.archiveSeek ||
                         off.panel || off.wheel || off.png || off.vodSort || off.row || off.search ||
                         off.detail || off.detailName || off.mark || off.play || off.acceptUpdate ||
                         off.updateVersionCode || off.updateTarget || off.acilis || off.fullWindow ||
                         off.guide || off.previous || off.archiveExit)
                << c.variable;
            // runSeconds cannot join the chain above, since its default 15 converts to true; even
            // the "30" row must give 15 here.
            EXPECT_EQ(off.runSeconds, 15);
            EXPECT_EQ(off.channelRow, 0);
        }
    }
}

// 15 and 0 are also what malformed input gives, whereas tabSet is false here and true for an
// unknown tab.
TEST(KanitSwitchesTest, AbsentSwitchesTakeTheirDefaults) {
    const KanitSwitches s = on({});
    EXPECT_EQ(s.runSeconds, 15);
    EXPECT_EQ(s.channelRow, 0);
    EXPECT_FALSE(s.acilis);
    EXPECT_FALSE(s.tabSet);
    EXPECT_FALSE(s.detailName);
}

} // namespace
} // namespace ondrel
