/*
 * Covers the path from a language choice to a shown text. L10n::codeFor picks a language code,
 * L10n::textFor looks a key up in built-in tables or in a catalog parsed by TextCatalog, and
 * L10n::install connects both to preferences, system languages and a catalog reader for the
 * lookups through code() and t(). That installation is shared state, so the fixture replaces it
 * after each test. The catalog is fetched when a key first needs it and then kept, even if the
 * fetch found nothing.
 */
#include "core/program/L10n.h"

#include "core/prefs/Preferences.h"
#include "core/program/MacTexts.h"
#include "core/program/TextCatalog.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

// A catalog of three keys, in the JSON shape the program reads.
const char* const kCatalog = R"({
  "sourceLanguage": "de",
  "strings": {
    "I18n.devId": {"localizations": {
      "de": {"stringUnit": {"state": "translated", "value": "Geräte-ID"}},
      "en": {"stringUnit": {"state": "translated", "value": "Device ID"}},
      "uk": {"stringUnit": {"state": "translated", "value": "ID пристрою"}}}},
    "I18n.onlyEnglish": {"localizations": {
      "en": {"stringUnit": {"value": "English only"}}}},
    "Mac.copy": {"localizations": {
      "de": {"stringUnit": {"value": "Nicht aus dem Katalog"}}}},
    "Mac.extra": {"localizations": {
      "de": {"stringUnit": {"value": "Aus dem Katalog"}}}}
  },
  "version": "1.0"
})";

TEST(L10nTest, TheLanguageCodeComesFromTheChoiceThenTheSystemThenGerman) {
    struct Case {
        const char* label;
        std::optional<std::string> chosen;
        std::vector<std::string> system;
        const char* code;
    };
    // The choice must equal a supported code exactly, so "EN" and "en-US" are passed over. System
    // entries are cut to two characters instead and tried in order: "pt-BR" gives "pt", which is
    // not supported, then "sr-Latn-RS" gives "sr". Entries shorter than two characters are
    // skipped, and "de" is left when nothing matches.
    const Case cases[] = {
        {"chosen Ukrainian beats the system", "uk", {"de-DE", "en"}, "uk"},
        {"nothing chosen: first supported system language", std::nullopt, {"pt-BR", "sr-Latn-RS"}, "sr"},
        {"unsupported choice: the system decides", "pt", {"pt-BR", "sr-Latn-RS"}, "sr"},
        {"empty choice: the system decides", "", {"fr-CA"}, "fr"},
        {"a choice in capitals is no code", "EN", {"tr-TR"}, "tr"},
        {"a full locale as choice is no code", "en-US", {"hu"}, "hu"},
        {"no supported system language", std::nullopt, {"pt-BR", "ja-JP", "C"}, "de"},
        {"no system language at all", std::nullopt, {}, "de"},
        {"a one-letter entry is skipped", std::nullopt, {"e", "ar-EG"}, "ar"},
        {"underscore forms count by their first two characters", std::nullopt, {"fa_IR"}, "fa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(L10n::codeFor(c.chosen, c.system), c.code);
    }
}

TEST(L10nTest, TextsFallBackToGermanThenToTheKey) {
    const TextTable catalog = TextCatalog::parse(kCatalog);
    const TextTable empty;
    struct Case {
        const char* label;
        const TextTable* table;
        const char* key;
        const char* code;
        std::string text;
    };
    // Sources and fallbacks depend on the key. Mac.copy is in both sources and the built-in
    // "Kopieren" wins; Mac.extra is only in the catalog, which has no English for it, so German
    // answers. For the unknown code "xx" a Mac text falls back to German, but Verbindung.pageTitle
    // to English. A key found only in some other language, like I18n.onlyEnglish for "fr", comes
    // back as the key itself.
    const Case cases[] = {
        {"own language", &catalog, "I18n.devId", "uk", "ID пристрою"},
        {"French is missing: German", &catalog, "I18n.devId", "fr", "Geräte-ID"},
        {"no German either: the key", &catalog, "I18n.onlyEnglish", "fr", "I18n.onlyEnglish"},
        {"a key in neither source", &catalog, "I18n.nowhere", "en", "I18n.nowhere"},
        {"no catalog: the key", &empty, "I18n.devId", "de", "I18n.devId"},
        {"built-in text beats the catalog", &catalog, "Mac.copy", "de", "Kopieren"},
        {"built-in Persian without a catalog", &empty, "Mac.copy", "fa", "کپی"},
        {"built-in German for an unknown code", &empty, "Mac.nextChannel", "xx", "Nächster Sender"},
        {"a Mac key the built-in table lacks comes from the catalog", &catalog, "Mac.extra", "en",
         "Aus dem Katalog"},
        {"connection page title", &empty, "Verbindung.pageTitle", "de", "Wiedergabe & Verbindung"},
        {"connection page title in English", &empty, "Verbindung.pageTitle", "en", "Playback & connection"},
        {"connection page title for an unknown code: English", &empty, "Verbindung.pageTitle", "xx",
         "Playback & connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(L10n::textFor(c.key, c.code, [&]() -> const TextTable& { return *c.table; }), c.text);
    }
}

TEST(L10nTest, OnlyCatalogKeysReadTheCatalog) {
    int reads = 0;
    const TextTable empty;
    const auto catalog = [&]() -> const TextTable& {
        ++reads;
        return empty;
    };
    L10n::textFor("Verbindung.pageTitle", "de", catalog);
    L10n::textFor("Mac.menuPlayback", "de", catalog);
    EXPECT_EQ(reads, 0);
    L10n::textFor("I18n.devId", "de", catalog);
    EXPECT_EQ(reads, 1);
}

class InstalledTexts : public ::testing::Test {
protected:
    // The installed callbacks capture the fixture and its prefs, so they are replaced before the
    // fixture is destroyed.
    void TearDown() override { L10n::install({}); }

    void install(std::optional<std::string> document, std::vector<std::string> system = {}) {
        // The callbacks outlive this call, so the language list and the document are captured by
        // value; reads counts how often the catalog is fetched.
        L10n::install({.prefs = &prefs,
                       .systemLanguages = [system] { return system; },
                       .readCatalog = [this, document]() -> std::optional<std::string> {
                           ++reads;
                           return document;
                       }});
    }

    MemoryPreferences prefs;
    std::atomic<int> reads{0};
};

TEST_F(InstalledTexts, TheChosenLanguageAppliesToTheNextLookup) {
    install(kCatalog, {"en-GB"});
    EXPECT_EQ(L10n::code(), "en");
    EXPECT_EQ(L10n::t("I18n.devId"), "Device ID");
    // No new install follows: the stored choice is picked up by the next code() and t(), and now
    // beats the system's "en".
    prefs.set(L10n::kLanguageKey, "uk");
    EXPECT_EQ(L10n::code(), "uk");
    EXPECT_EQ(L10n::t("I18n.devId"), "ID пристрою");
    EXPECT_EQ(L10n::t("Mac.copy"), "Копіювати");
    EXPECT_EQ(reads, 1); // the catalog is read once
}

TEST_F(InstalledTexts, AMissingCatalogAnswersKeysAndTheBuiltInTexts) {
    // The two catalog lookups below share one failed read, so a missing catalog is remembered just
    // like a present one.
    install(std::nullopt);
    prefs.set(L10n::kLanguageKey, "fa");
    EXPECT_EQ(L10n::t("I18n.devId"), "I18n.devId");
    EXPECT_EQ(L10n::t("I18n.devKey"), "I18n.devKey");
    EXPECT_EQ(L10n::t("Mac.copy"), "کپی");
    EXPECT_EQ(L10n::t("Verbindung.pageTitle"), "پخش و اتصال");
    EXPECT_EQ(reads, 1); // not tried again
}

TEST_F(InstalledTexts, ACatalogThatIsNoJsonIsAnEmptyCatalog) {
    // Cut off in the middle of the JSON: parsing yields an empty table and no error, so catalog
    // keys return themselves while the built-in texts go on working.
    install(std::string("{\"strings\": {"));
    EXPECT_EQ(L10n::code(), "de");
    EXPECT_EQ(L10n::t("I18n.devId"), "I18n.devId");
    EXPECT_EQ(L10n::t("Mac.menuPlayback"), "Wiedergabe");
}

TEST(L10nTest, TheBuiltInTableHoldsSixTextsInEveryLanguage) {
    const TextTable& table = MacTexts::table();
    const std::vector<std::string> keys = {"Mac.menuPlayback", "Mac.nextChannel", "Mac.prevChannel",
                                           "Mac.muteToggle",   "Mac.copy",        "Mac.vodLoading"};
    // Equal sizes together with the contains check mean the table has these six keys and no
    // others; the same pairing below does it for the languages of each key.
    ASSERT_EQ(table.size(), keys.size());
    for (const std::string& key : keys) {
        ASSERT_TRUE(table.contains(key)) << key;
        const auto& texts = table.at(key);
        EXPECT_EQ(texts.size(), L10n::languages.size()) << key;
        for (const std::string_view code : L10n::languages) {
            const auto text = texts.find(code);
            ASSERT_NE(text, texts.end()) << key << " " << code;
            EXPECT_FALSE(text->second.empty()) << key << " " << code;
        }
    }
    for (const auto& [code, text] : table.at("Mac.vodLoading"))
        EXPECT_TRUE(text.ends_with(" \u2026")) << code;
    EXPECT_EQ(table.at("Mac.vodLoading").at("fa"), "در حال بارگیری فیلم\u200Cها و سریال\u200Cها …");
    EXPECT_EQ(table.at("Mac.copy").at("sr"), "Копирај");
    EXPECT_EQ(table.at("Mac.muteToggle").at("de"), "Ton aus / an");
}

TEST(TextCatalogTest, ReadsOnlyTheKeyLanguageValuePath) {
    struct Case {
        const char* label;
        const char* document;
        TextTable table;
    };
    // Input of the wrong shape is left out at the level where it fails. A key whose localizations
    // are missing or no object disappears, yet an empty object keeps the key with no texts. The
    // value 7 is skipped for its language only, which leaves K in the table without texts. Text
    // that is no JSON gives an empty table.
    const Case cases[] = {
        {"one text",
         R"({"strings":{"K":{"localizations":{"de":{"stringUnit":{"value":"T"}}}}}})",
         {{"K", {{"de", "T"}}}}},
        {"other members are ignored",
         R"({"version":"1.0","strings":{"K":{"comment":"c","extractionState":"manual","localizations":{"de":{"stringUnit":{"state":"new","value":"T"}}}}}})",
         {{"K", {{"de", "T"}}}}},
        {"a key without localizations is left out", R"({"strings":{"K":{"comment":"c"},"L":{}}})", {}},
        {"localizations that are no object", R"({"strings":{"K":{"localizations":[1]}}})", {}},
        {"empty localizations: the key with no texts",
         R"({"strings":{"K":{"localizations":{}}}})",
         {{"K", {}}}},
        {"a language without a string unit is skipped",
         R"({"strings":{"K":{"localizations":{"de":{"variations":{}},"en":{"stringUnit":{"value":"E"}}}}}})",
         {{"K", {{"en", "E"}}}}},
        {"a value that is no string is skipped",
         R"({"strings":{"K":{"localizations":{"de":{"stringUnit":{"value":7}},"en":{"stringUnit":{}}}}}})",
         {{"K", {}}}},
        {"no strings object", R"({"strings":[]})", {}},
        {"no object at all", R"([1,2])", {}},
        {"not JSON", "strings", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TextCatalog::parse(c.document), c.table);
    }
}

} // namespace
} // namespace ondrel::test
