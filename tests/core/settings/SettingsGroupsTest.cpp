/*
 * Checks the fixed table behind the settings sidebar: the groups and their items, their colours,
 * and the lookup from a text to a group. Groups are addressed by position here, so a change of
 * order shows up in several tests. There are two lookups with different rules: find() needs the
 * exact title key and may return null, while selected() accepts part of a key in any case and
 * falls back to "konto".
 */
#include "core/settings/SettingsGroups.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const SettingsGroup& group : SettingsGroups::all())
        out.push_back(group.titleKey);
    return out;
}

TEST(SettingsGroupsTest, TheEightGroupsInSidebarOrder) {
    EXPECT_EQ(titles(), (std::vector<std::string>{"I18n.grpInhalt", "I18n.grpJugendschutz", "I18n.grpAnzeige",
                                                  "I18n.homeLive", "I18n.grpSystem", "Verbindung.pageTitle",
                                                  "SettingsGroup.wartung", "SettingsGroup.infoHilfe"}));
    EXPECT_EQ(SettingsGroups::all()[3].icon, "sy_canli_tv");
    EXPECT_EQ(SettingsGroups::all()[7].icon, "sy_bilgi");
}

TEST(SettingsGroupsTest, ItemsKeepTheirOrderAndOptionalHints) {
    const SettingsGroup& maintenance = SettingsGroups::all()[6];
    ASSERT_EQ(maintenance.items.size(), 3u);
    // An item is compared as id, title key and optional hint key; an item without a hint holds no
    // value, as "cats" does below.
    EXPECT_EQ(maintenance.items[0], (SettingsItem{"speed", "I18n.itSpeedtest", "I18n.hntSpeedtest"}));
    EXPECT_EQ(maintenance.items[2].id, "reset");
    const SettingsGroup& content = SettingsGroups::all()[0];
    EXPECT_EQ(content.items[0], (SettingsItem{"cats", "I18n.itGruppen", std::nullopt}));
    EXPECT_EQ(content.items[2].hintKey, "I18n.hntNeuLaden");
    EXPECT_EQ(SettingsGroups::all()[3].items[0].hintKey, "Ios.hntKanalliste");
}

TEST(SettingsGroupsTest, TheEighthGroupIsBlueAgain) {
    ASSERT_EQ(SettingsGroups::tints().size(), 7u);
    // Seven colours serve eight groups, so the position wraps around: 7 modulo 7 is 0, and the
    // last group shares the colour of the first.
    EXPECT_EQ(SettingsGroups::tintAt(7), SettingsGroups::tintAt(0));
    EXPECT_NE(SettingsGroups::tintAt(6), SettingsGroups::tintAt(0));
    EXPECT_EQ(SettingsGroups::tintAt(6), (SettingsTint{0.2, 0.6, 0.9, 1}));
    EXPECT_EQ(SettingsGroups::accountTint(), (SettingsTint{0.35, 0.55, 0.95, 1}));
}

TEST(SettingsGroupsTest, FindTakesTheTitleKeyOnly) {
    ASSERT_NE(SettingsGroups::find("SettingsGroup.wartung"), nullptr);
    EXPECT_EQ(SettingsGroups::find("SettingsGroup.wartung")->icon, "sy_hiz");
    EXPECT_EQ(SettingsGroups::find("konto"), nullptr);
    // Part of a key is not enough here, although selected() below resolves the same word to this
    // group.
    EXPECT_EQ(SettingsGroups::find("wartung"), nullptr);
}

TEST(SettingsGroupsTest, TheSettingsSwitchSelectsByAnyCaseSubstring) {
    EXPECT_EQ(SettingsGroups::selected(std::nullopt), "konto");
    EXPECT_EQ(SettingsGroups::selected("konto"), "konto");
    EXPECT_EQ(SettingsGroups::selected("KONTO"), "konto");
    EXPECT_EQ(SettingsGroups::selected(""), "konto");
    EXPECT_EQ(SettingsGroups::selected("wartung"), "SettingsGroup.wartung");
    EXPECT_EQ(SettingsGroups::selected("JUGEND"), "I18n.grpJugendschutz");
    EXPECT_EQ(SettingsGroups::selected("InfoHILFE"), "SettingsGroup.infoHilfe");
    // Four title keys contain "grp"; the first in sidebar order wins.
    EXPECT_EQ(SettingsGroups::selected("grp"), "I18n.grpInhalt");
    // A text found in no title key opens the account page instead of leaving nothing selected.
    EXPECT_EQ(SettingsGroups::selected("nichts"), "konto");
}

TEST(SettingsGroupsTest, ArabicAndPersianReadFromTheRight) {
    EXPECT_TRUE(SettingsGroups::rightToLeft("ar"));
    EXPECT_TRUE(SettingsGroups::rightToLeft("fa"));
    EXPECT_FALSE(SettingsGroups::rightToLeft("de"));
    EXPECT_FALSE(SettingsGroups::rightToLeft("tr"));
}

} // namespace
} // namespace ondrel
