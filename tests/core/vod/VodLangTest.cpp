/*
 * Checks how language tags are reduced to one form and how stored choices pick audio and subtitle
 * tracks. Choices live under three kinds of key: vlang_aud_ and vlang_sub_ plus a content key, and
 * subforaud_ plus an audio language, which is a rule for the subtitles that go with that audio.
 * plan reads these keys and answers with track indexes; audioChosen, subtitleChosen and toggleRule
 * write them. The fixture reloads the preference file before it checks a stored value, so a value
 * that stayed in memory would not pass.
 */
#include "core/vod/VodLang.h"

#include "core/prefs/Preferences.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace ondrel {
namespace {

using VodLang::SubChoice;

TEST(VodLangTest, CanonicalLanguages) {
    // Blanks and tabs are trimmed, case is folded, the tag is cut at the first hyphen or
    // underscore, and known codes and names map to two letters: "deu-DE" becomes "deu" and then
    // "de". Unknown codes pass through. A blank tag and a plain "UND" give none, but "-x" leaves
    // an empty string, which is not the same as none.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {" DE ", "de"},
        {"\tde\t", "de"},
        {"ger", "de"},
        {"German", "de"},
        {"deu-DE", "de"},
        {"de-de", "de"},
        {"T\u00fcrk\u00e7e", "tr"},   // composed
        {"Tu\u0308rkc\u0327e", "tr"}, // decomposed
        {"FRAN\u00c7AIS", "fr"},
        {"pt_br", "pt"},
        {"und-x", "und"}, // the test for "und" comes before the cut
        {"-x", ""},
        {"xyz", "xyz"},
        {"de\n", "de\n"}, // line breaks are not trimmed
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"UND", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [tag, canonical] : cases)
        EXPECT_EQ(VodLang::canon(tag), canonical) << tag.value_or("<none>");
}

TEST(VodLangTest, KeysAndTokens) {
    EXPECT_EQ(VodLang::prefKey("1:vod:7"), "f:1:vod:7");
    // An episode shares its key with the whole series, so a choice made in one episode holds for
    // the others. Only with an absent or empty series key does the episode's own id serve.
    EXPECT_EQ(VodLang::prefKey(std::optional<std::string>("1:series:5"), "77"), "s:1:series:5");
    EXPECT_EQ(VodLang::prefKey(std::optional<std::string>(""), "77"), "e:77");
    EXPECT_EQ(VodLang::prefKey(std::nullopt, "77"), "e:77");
    EXPECT_EQ(VodLang::subForAudKey("de"), "subforaud_de");
    // A token is the canonical language, or "und" without one, plus "|f" for a forced track.
    EXPECT_EQ(VodLang::subToken({}), "und");
    EXPECT_EQ(VodLang::subToken({.lang = "eng", .forced = true}), "en|f");
    EXPECT_EQ(VodLang::subToken({.lang = "German"}), "de");
}

// The raw tags differ on purpose: "ger" and "de" are one language once reduced, so the two German
// tracks differ only in the forced flag.
const LangTrack kGerman{.lang = "ger"};
const LangTrack kGermanForced{.lang = "de", .forced = true};
const LangTrack kEnglish{.lang = "eng"};
const LangTrack kFrench{.lang = "fre"};
const LangTrack kUnknown{};

TEST(VodLangTest, PickSubtitles) {
    EXPECT_EQ(VodLang::pickSub("de|f", {kGerman, kGermanForced}), 1);
    // The language outweighs the forced flag. A track that agrees in both is preferred, but with
    // none the other German track is taken, here and in the reverse case below.
    EXPECT_EQ(VodLang::pickSub("de|f", {kGerman}), 0);
    EXPECT_EQ(VodLang::pickSub("de|f", {kEnglish}), std::nullopt);
    EXPECT_EQ(VodLang::pickSub("de", {kGermanForced, kGerman}), 1);
    EXPECT_EQ(VodLang::pickSub("de", {kEnglish, kGermanForced}), 1);
    // A track without a language answers to "und", the token that subToken gives it.
    EXPECT_EQ(VodLang::pickSub("und", {kEnglish, kUnknown}), 1);
    EXPECT_EQ(VodLang::pickSub("de", {}), std::nullopt);
    // "off" needs no track, so it can be carried out even with an empty list.
    EXPECT_TRUE(VodLang::resolvable("off", {}));
    EXPECT_TRUE(VodLang::resolvable("en", {kGerman, kEnglish}));
    EXPECT_FALSE(VodLang::resolvable("fr", {kGerman, kEnglish}));
}

// The choices go through the program's real preference file and are read back from it.
class VodLangChoices : public ::testing::Test {
protected:
    VodLangChoices() { reopen(); }

    // The store is built on the preferences object, so it goes first, before the assignment below
    // destroys that object. The new object starts from what the file holds.
    void reopen() {
        store.reset();
        preferences = std::make_unique<FilePreferences>(dir / "preferences.json");
        store = std::make_unique<PreferencesLangStore>(*preferences);
    }

    // Replaces the store as well, so a reference to the old one must not be kept across this call;
    // the tests dereference the pointer anew for each use.
    std::optional<std::string> read(const std::string& key) {
        reopen();
        return preferences->text(key);
    }

    // Declared first and so destroyed last, after the two objects that work with a file inside it.
    test::TempDir dir;
    std::unique_ptr<FilePreferences> preferences;
    std::unique_ptr<PreferencesLangStore> store;
};

TEST_F(VodLangChoices, PlanWithNothingStoredLeavesTheTracks) {
    EXPECT_EQ(VodLang::plan("f:1", {kGerman, kEnglish}, 1, {kGerman}, *store), VodLang::Plan{});
    // The index of the playing audio may lie outside the list: 4 with no audio tracks still gives
    // an empty plan.
    EXPECT_EQ(VodLang::plan("f:1", {}, 4, {kGerman}, *store), VodLang::Plan{});
}

TEST_F(VodLangChoices, PlanFollowsTheRuleOfThePlayingAudio) {
    store->set("subforaud_en", "de");
    // Index 1 is the English audio, whose rule asks for German, found at index 1 of the subtitles.
    // The audio part stays empty because no audio language is stored for this content.
    EXPECT_EQ(VodLang::plan("f:1", {kGerman, kEnglish}, 1, {kEnglish, kGerman}, *store),
              (VodLang::Plan{.audio = std::nullopt, .sub = SubChoice::track(1)}));
    // Now German audio plays, and the English rule does not apply to it.
    EXPECT_EQ(VodLang::plan("f:1", {kGerman, kEnglish}, 0, {kEnglish, kGerman}, *store), VodLang::Plan{});
    store->set("subforaud_en", "off");
    EXPECT_EQ(VodLang::plan("f:1", {kGerman, kEnglish}, 1, {kEnglish, kGerman}, *store),
              (VodLang::Plan{.sub = SubChoice::off()}));
}

TEST_F(VodLangChoices, PlanWithAStoredAudioLanguage) {
    store->set("vlang_aud_f:1", "en");
    // Two tracks are English and the first of them, index 1, is taken. No rule exists for English
    // yet, so the subtitles are left alone.
    EXPECT_EQ(VodLang::plan("f:1", {kGerman, kEnglish, kEnglish}, 0, {}, *store),
              (VodLang::Plan{.audio = 1, .sub = SubChoice::untouched()}));
    // No French audio: nothing to select, but the French rule still names the subtitles.
    store->set("vlang_aud_f:1", "fr");
    store->set("subforaud_fr", "en");
    EXPECT_EQ(VodLang::plan("f:1", {kGerman, kEnglish}, 0, {kGerman, kEnglish}, *store),
              (VodLang::Plan{.audio = std::nullopt, .sub = SubChoice::track(1)}));
}

TEST_F(VodLangChoices, PlanWithAStoredSubtitleToken) {
    store->set("vlang_sub_f:1", "de|f");
    store->set("subforaud_en", "off"); // the content's own token comes first
    EXPECT_EQ(VodLang::plan("f:1", {kEnglish}, 0, {kGerman, kGermanForced}, *store),
              (VodLang::Plan{.sub = SubChoice::track(1)}));
    // No German subtitles are there to pick, and the plan is off, not untouched. The English rule
    // stored above asks for off as well.
    store->set("vlang_sub_f:1", "de");
    EXPECT_EQ(VodLang::plan("f:1", {kEnglish}, 0, {kEnglish}, *store),
              (VodLang::Plan{.sub = SubChoice::off()}));
    store->set("vlang_sub_f:1", "off");
    EXPECT_EQ(VodLang::plan("f:1", {kEnglish}, 0, {kGerman}, *store),
              (VodLang::Plan{.sub = SubChoice::off()}));
}

TEST_F(VodLangChoices, ChoosingAudioAppliesItsRule) {
    // Audio without a language cannot be remembered, so nothing is written.
    EXPECT_EQ(VodLang::audioChosen("s:1:series:5", std::nullopt, {kEnglish}, *store), SubChoice::untouched());
    EXPECT_EQ(read("vlang_aud_s:1:series:5"), std::nullopt);

    EXPECT_EQ(VodLang::audioChosen("s:1:series:5", "ger", {kEnglish}, *store), SubChoice::untouched());
    // The key holds the reduced form, "de" for "ger", which is what later lookups compare with.
    // Without a rule for German no subtitle token is written.
    EXPECT_EQ(read("vlang_aud_s:1:series:5"), "de");
    EXPECT_EQ(read("vlang_sub_s:1:series:5"), std::nullopt);

    store->set("subforaud_de", "en");
    // The rule finds English at index 1 and also becomes the content's own token, so plan will
    // follow it next time.
    EXPECT_EQ(VodLang::audioChosen("s:1:series:5", "deu", {kGerman, kEnglish}, *store), SubChoice::track(1));
    EXPECT_EQ(read("vlang_sub_s:1:series:5"), "en");

    // The rule names subtitles this content lacks: the old token stays.
    store->set("vlang_sub_s:1:series:5", "fr");
    EXPECT_EQ(VodLang::audioChosen("s:1:series:5", "de", {kGerman}, *store), SubChoice::untouched());
    EXPECT_EQ(read("vlang_sub_s:1:series:5"), "fr");

    store->set("subforaud_de", "off");
    // "off" can be carried out whatever tracks there are, so this time the old token "fr" is
    // replaced.
    EXPECT_EQ(VodLang::audioChosen("s:1:series:5", "de", {kGerman}, *store), SubChoice::off());
    EXPECT_EQ(read("vlang_sub_s:1:series:5"), "off");
}

TEST_F(VodLangChoices, ChoosingSubtitlesReplacesOnlyAnExistingRule) {
    VodLang::subtitleChosen("f:1", "de|f", "eng", *store);
    EXPECT_EQ(read("vlang_sub_f:1"), "de|f");
    // A choice for one film does not create a general rule for its audio language.
    EXPECT_EQ(read("subforaud_en"), std::nullopt);

    store->set("subforaud_en", "fr");
    // The rule key is built from the reduced language, so "English" reaches the rule stored for
    // "en".
    VodLang::subtitleChosen("f:1", "off", "English", *store);
    EXPECT_EQ(read("vlang_sub_f:1"), "off");
    EXPECT_EQ(read("subforaud_en"), "off");

    // Without an audio language there is no rule to look for; only the content's token is written.
    VodLang::subtitleChosen("f:2", "de", std::nullopt, *store);
    EXPECT_EQ(read("vlang_sub_f:2"), "de");
    EXPECT_EQ(read("subforaud_en"), "off");
}

TEST_F(VodLangChoices, ToggleRule) {
    VodLang::toggleRule("tr", "de", *store);
    EXPECT_EQ(read("subforaud_tr"), "de");
    // A stored rule is removed even though the new value differs: "en" does not replace "de", and
    // a further call is needed to set it.
    VodLang::toggleRule("tr", "en", *store);
    EXPECT_EQ(read("subforaud_tr"), std::nullopt);
    VodLang::toggleRule("tr", "off", *store);
    EXPECT_EQ(read("subforaud_tr"), "off");
}

TEST(VodLangMemoryStore, KeepsWhatItIsGiven) {
    MemoryLangStore store;
    EXPECT_EQ(store.string("k"), std::nullopt);
    store.set("k", "v");
    EXPECT_EQ(store.string("k"), "v");
    store.set("k", "w");
    EXPECT_EQ(store.string("k"), "w");
    store.remove("k");
    EXPECT_EQ(store.string("k"), std::nullopt);
    // Removing a key that is not there must pass quietly.
    store.remove("absent");
    // Shows that the rule functions work on the memory store just as on the one backed by a file.
    VodLang::toggleRule("de", "en", store);
    EXPECT_EQ(store.string("subforaud_de"), "en");
}

} // namespace
} // namespace ondrel
