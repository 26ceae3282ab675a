// Every health text table: the 16 languages, no empty text, and in each text exactly the
// placeholders its field carries.
#include "core/reports/report/CredentialLinkTexts.h"
#include "core/reports/report/ReportMoreTexts.h"
#include "core/reports/report/ReportOffTexts.h"
#include "core/reports/text/ReportTexts.h"
#include "core/reports/speed/SpeedTexts.h"
#include "core/reports/stall/StallSentenceTexts.h"
#include "core/reports/status/StatusLineTexts.h"
#include "core/reports/quality/StreamQualityTexts.h"
#include "core/reports/connection/VerbindungTexts.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace ondrel;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using Tokens = std::vector<std::string>;

// "{x}" and "%x" tokens, sorted.
Tokens placeholders(const std::string& text) {
    // Collects the placeholders in one pass. For example "%d %%" gives "%%" and "%d", and "{p}-a"
    // gives "{p}".
    Tokens found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i);
            // A brace that is never closed takes the rest of the text as its token, which matches
            // no expected placeholder and so fails the check.
            found.push_back(text.substr(i, close == std::string::npos ? std::string::npos : close - i + 1));
        } else if (text[i] == '%' && i + 1 < text.size()) {
            found.push_back(text.substr(i, 2));
            // Skips the second character of the pair. Without this the second sign of "%%" would
            // be taken for the start of another token.
            ++i;
        } else if (text[i] == '%') {
            // A percent sign at the very end has no partner. It is kept as a token of its own,
            // which no field expects, so the check reports it.
            found.push_back("%");
        }
    }
    // Translations may order their placeholders differently, so the lists are compared sorted.
    // "%%" comes before "%d" because the percent sign has the lower character code.
    std::sort(found.begin(), found.end());
    return found;
}

// The overloads named fields turn each record type into name and text pairs, so that one check can
// walk them all. A field added to a record is checked only once it is listed here too. The
// overloads must stay above checkTable: they live in this unnamed namespace, where
// argument-dependent lookup from the template would not find later ones.
Fields fields(const StallSentenceL& r) {
    return {{"c1", r.c1}, {"c3", r.c3}, {"c4", r.c4}, {"c6", r.c6}};
}
// Lets a table whose records are bare strings go through the same check, as a record with the
// single field "text".
Fields fields(const std::string& text) {
    return {{"text", text}};
}
Fields fields(const StatusLineL& r) {
    return {{"network", r.network}, {"internet", r.internet}, {"provider", r.provider}, {"weak", r.weak}};
}
Fields fields(const StatusLineSpokenL& r) {
    return {{"netOk", r.netOk}, {"netBad", r.netBad}, {"reachOk", r.reachOk}, {"reachBad", r.reachBad}};
}
// The names are more than labels for messages: expectedPlaceholders looks for "v3p" and "v3m", so
// renaming either here would change what is expected of it.
Fields fields(const ReportL& r) {
    return {{"title", r.title}, {"list", r.list}, {"photo", r.photo}, {"v1a", r.v1a},
            {"v1b", r.v1b},     {"v1bK", r.v1bK}, {"v2", r.v2},       {"v3p", r.v3p},
            {"v3m", r.v3m},     {"v3k", r.v3k},   {"v4", r.v4},       {"v4s", r.v4s}};
}
Fields fields(const ReportOffL& r) {
    return {{"btn", r.btn}, {"title", r.title}, {"body", r.body}, {"bodyK", r.bodyK}};
}
Fields fields(const ReportMoreL& r) {
    return {{"btn", r.btn}, {"busy", r.busy}};
}
Fields fields(const CredentialLinkL& r) {
    return {{"login", r.login}, {"whatsapp", r.whatsapp}};
}
// The name "pct" here and "lowPct" in the next overload select the percent placeholders in
// expectedPlaceholders.
Fields fields(const SpeedStripL& r) {
    return {{"same", r.same},   {"pct", r.pct}, {"min", r.min},
            {"usual", r.usual}, {"max", r.max}, {"stream", r.stream}};
}
Fields fields(const SpeedVerdictL& r) {
    return {{"choppy", r.choppy}, {"choppyEth", r.choppyEth}, {"lowPct", r.lowPct}};
}
// This overload and the one for VerbindungL serve the Romanian wording test; checkTable is not run
// on either type.
Fields fields(const StreamQualityL& r) {
    return {{"good", r.good},           {"fair", r.fair},     {"poor", r.poor}, {"none", r.none},
            {"measuring", r.measuring}, {"normal", r.normal}, {"low", r.low},   {"srcHint", r.srcHint},
            {"lineHint", r.lineHint},   {"noNet", r.noNet}};
}
Fields fields(const VerbindungL& r) {
    Fields all;
    // These texts are numbered, not named, so a failure reports the index, such as "s4".
    for (size_t i = 0; i < r.s.size(); ++i)
        all.emplace_back("s" + std::to_string(i), r.s[i]);
    return all;
}

// The words of text split at ASCII spaces and punctuation; letters beyond ASCII stay in.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::string word;
    for (const char c : text) {
        // std::isalnum is undefined for negative values, and a plain char holding a UTF-8 byte may
        // be negative.
        const auto byte = static_cast<unsigned char>(c);
        // In UTF-8 each byte of a non-ASCII character is 0x80 or more, so "tău" stays one word and
        // is not cut at the "ă".
        if (byte >= 0x80 || std::isalnum(byte)) {
            word += c;
        } else if (!word.empty()) {
            // An empty word is not stored, so several separators in a row, such as a full stop and
            // a space, add nothing.
            found.push_back(word);
            word.clear();
        }
    }
    // Text that ends in a letter has no separator after its last word, so that word is added here.
    if (!word.empty()) found.push_back(word);
    return found;
}

// States the placeholders a field must have in a language. Turkish takes one "%s" where the others
// take a number and an escaped percent sign. The lists have to be written in sorted order, since
// placeholders returns them sorted. Any field not named must have none, so a lone percent sign
// there is an error.
Tokens expectedPlaceholders(const std::string& lang, const std::string& field) {
    if (field == "v3p") return {"{p}"};
    if (field == "v3m") return {"{m}"};
    if (field == "pct" || field == "lowPct") return lang == "tr" ? Tokens{"%s"} : Tokens{"%%", "%d"};
    return {};
}

std::set<std::string> allCodes() {
    return {HEALTH_LANGS.begin(), HEALTH_LANGS.end()};
}

// Checks one table: exactly the expected codes, then each field of each language for text and for
// its placeholders. The record type picks the matching fields overload.
template <class Record>
void checkTable(const char* table, const LangTable<Record>& records) {
    EXPECT_EQ(records.codes(), allCodes()) << table;
    EXPECT_EQ(records.size(), HEALTH_LANGS.size()) << table;
    for (const std::string_view lang : HEALTH_LANGS) {
        const Record* record = records.find(lang);
        // A failed ASSERT leaves only this function, so the remaining tables of the calling test
        // are still checked.
        ASSERT_NE(record, nullptr) << table << " " << lang;
        for (const auto& [field, text] : fields(*record)) {
            EXPECT_FALSE(text.empty()) << table << " " << lang << " " << field;
            EXPECT_EQ(placeholders(text), expectedPlaceholders(std::string(lang), field))
                << table << " " << lang << " " << field << ": " << text;
        }
    }
}

// Builds a table from a plain list so that checkTable can read it. The map keeps the first of two
// equal codes and drops the second without a word, so the result of emplace is checked to report
// the duplicate.
template <class Record>
LangTable<Record> fromList(const std::vector<std::pair<std::string, Record>>& list) {
    std::map<std::string, Record, std::less<>> records;
    for (const auto& [code, record] : list)
        EXPECT_TRUE(records.emplace(code, record).second) << "duplicate " << code;
    return LangTable<Record>("de", std::move(records));
}

} // namespace

TEST(TextTables, EveryLanguageEveryField) {
    // The table name is passed as text because it is the only hint in a failure as to which of
    // these calls it came from.
    checkTable("StallSentenceTexts.BY_LANG", StallSentenceTexts::BY_LANG());
    checkTable("StallSentenceTexts.C4_STORE", StallSentenceTexts::C4_STORE());
    checkTable("StallSentenceTexts.BY_LANG_STORE", StallSentenceTexts::BY_LANG_STORE());
    checkTable("StatusLineTexts", StatusLineTexts::BY_LANG());
    checkTable("StatusLineSpoken", StatusLineSpoken::BY_LANG());
    checkTable("ReportTexts", ReportTexts::table());
    checkTable("ReportOffTexts", ReportOffTexts::table());
    checkTable("ReportMoreTexts", ReportMoreTexts::table());
    checkTable("CredentialLinkTexts", CredentialLinkTexts::table());
    checkTable("SpeedTextsData.strip", fromList(SpeedTextsData::strip()));
    checkTable("SpeedTextsData.verdict", fromList(SpeedTextsData::verdict()));
    checkTable("SpeedTextsData.later", SpeedTextsData::later());
    checkTable("SpeedTextsData.meteredOff", SpeedTextsData::meteredOff());
    checkTable("SpeedTextsData.fail", SpeedTextsData::fail());
}

// Asks the lookup classes for their codes. The test above reads the data behind them, partly as
// raw lists, so a lookup built from the wrong list would show up here.
TEST(TextTables, CodeSetsOfTheLookups) {
    EXPECT_EQ(StallSentenceTexts::codes(), allCodes());
    EXPECT_EQ(StatusLineTexts::codes(), allCodes());
    EXPECT_EQ(StatusLineSpoken::codes(), allCodes());
    EXPECT_EQ(ReportTexts::codes(), allCodes());
    EXPECT_EQ(ReportOffTexts::codes(), allCodes());
    EXPECT_EQ(ReportMoreTexts::codes(), allCodes());
    EXPECT_EQ(CredentialLinkTexts::codes(), allCodes());
    EXPECT_EQ(SpeedStripTexts::codes(), allCodes());
    EXPECT_EQ(SpeedVerdictTexts::codes(), allCodes());
    EXPECT_EQ(SpeedBlockedTexts::codes(), allCodes());
    EXPECT_EQ(SpeedBlockedTexts::codesMeteredOff(), allCodes());
    EXPECT_EQ(SpeedFailTexts::codes(), allCodes());
}

TEST(TextTables, PercentSignsByLanguage) {
    for (const std::string_view lang : HEALTH_LANGS) {
        const std::string pct = SpeedStripTexts::of(lang).pct;
        const std::string lowPct = SpeedVerdictTexts::of(lang).lowPct;
        // Turkish has "%s" in both texts, so there is no "%d" whose spacing could be checked.
        if (lang == "tr") continue;
        // These three put a space before the percent sign: with 48, "%d %%" prints "48 %", while
        // the form in the last branch prints "48%".
        if (lang == "de" || lang == "fr" || lang == "sk") {
            EXPECT_NE(pct.find("%d %%"), std::string::npos) << lang;
            EXPECT_NE(lowPct.find("%d %%"), std::string::npos) << lang;
        } else if (lang == "hu") {
            // Hungarian joins a case ending to the sign, and the two sentences need different
            // ones: 48 prints as "48%-a" here and as "48%-át" in lowPct.
            EXPECT_NE(pct.find("%d%%-a"), std::string::npos);
            EXPECT_NE(lowPct.find("%d%%-át"), std::string::npos);
        } else {
            EXPECT_NE(pct.find("%d%%"), std::string::npos) << lang;
            EXPECT_NE(lowPct.find("%d%%"), std::string::npos) << lang;
        }
    }
    // The report's share: Hungarian adds its suffix after it, Turkish nothing.
    EXPECT_NE(ReportTexts::of("hu").v3p.find("{p}-a"), std::string::npos);
    EXPECT_NE(ReportTexts::of("tr").v3p.find("{p} "), std::string::npos);
}

TEST(TextTables, ShapeOfSomeTexts) {
    for (const std::string_view lang : HEALTH_LANGS) {
        EXPECT_TRUE(ReportMoreTexts::of(lang).busy.ends_with(" …")) << lang;
        EXPECT_FALSE(StallSentenceTexts::of(lang, false).c3.ends_with(".")) << lang;
        // The store wording differs from the reseller wording in c4 only.
        StallSentenceL store = StallSentenceTexts::of(lang, false);
        const StallSentenceL reseller = StallSentenceTexts::of(lang, true);
        EXPECT_NE(store.c4, reseller.c4) << lang;
        store.c4 = reseller.c4;
        EXPECT_EQ(store, reseller) << lang;
    }
}

// A screen reader says the word right after its label, so it starts with a letter.
TEST(TextTables, SpokenStateWordsStartWithALetter) {
    for (const std::string_view lang : HEALTH_LANGS) {
        for (const auto& [field, text] : fields(StatusLineSpoken::of(lang))) {
            // ASSERT ends the whole test at an empty text, since the checks of its first character
            // would say nothing about it.
            ASSERT_FALSE(text.empty()) << lang << " " << field;
            for (const std::string_view lead : {" ", "-", "\u2013", "\u2014"})
                EXPECT_FALSE(text.starts_with(lead)) << lang << " " << field << ": " << text;
        }
    }
}

// Like the other languages, Romanian speaks to the viewer formally ("dvs.", "vă").
TEST(TextTables, RomanianAddressesTheViewerFormally) {
    // Familiar forms of address. They are compared with whole words, so "te" does not trip over a
    // word such as "este".
    const std::set<std::string> familiar{"ta", "tău", "tale", "tăi",  "te",
                                         "ți", "îți", "tine", "ești", "poți"};
    Fields texts;
    // Puts the table name before the field name, so a failure says where the familiar word stands.
    const auto add = [&texts](const char* table, const Fields& record) {
        for (const auto& [field, text] : record)
            texts.emplace_back(std::string(table) + " " + field, text);
    };
    add("StallSentenceTexts store", fields(StallSentenceTexts::of("ro", false)));
    add("StallSentenceTexts reseller", fields(StallSentenceTexts::of("ro", true)));
    add("StatusLineTexts", fields(StatusLineTexts::of("ro")));
    add("ReportTexts", fields(ReportTexts::of("ro")));
    add("ReportOffTexts", fields(ReportOffTexts::of("ro")));
    add("ReportMoreTexts", fields(ReportMoreTexts::of("ro")));
    add("SpeedStripTexts", fields(SpeedStripTexts::of("ro")));
    add("SpeedVerdictTexts", fields(SpeedVerdictTexts::of("ro")));
    add("StreamQualityTexts", fields(StreamQualityTexts::of("ro")));
    // Both wordings, store and reseller, are read, since each can hold texts of its own.
    add("VerbindungTexts store", fields(VerbindungTexts::of("ro", false)));
    add("VerbindungTexts reseller", fields(VerbindungTexts::of("ro", true)));
    for (const auto& [where, text] : texts)
        for (const std::string& word : words(text))
            EXPECT_FALSE(familiar.contains(word)) << where << ": " << text;
}

// "A szokásos" alone is "the usual" and waits for its noun; the level reads as a phrase.
TEST(TextTables, HungarianSaysAsUsualAsAPhraseOfItsOwn) {
    // The same phrase is used twice, with a capital where it opens the text and without one in the
    // quality label, so both are compared in full. The capOn text takes an argument, so only the
    // phrase is looked for in it.
    EXPECT_EQ(SpeedStripTexts::of("hu").same, "A szokásos szinten");
    EXPECT_EQ(StreamQualityTexts::of("hu").normal, "a szokásos szinten");
    EXPECT_NE(VerbindungTexts::of("hu", false).capOn("A-7").find("a szokásos szinten van-e"),
              std::string::npos);
}

TEST(TextTables, ReportOffNamesTheSettingsPage) {
    for (const std::string_view lang : HEALTH_LANGS) {
        // The body must quote the page title exactly as the page shows it. Changing a title in one
        // language therefore means changing that language's body too.
        const std::string& title = VerbindungTexts::of(lang, false).pageTitle();
        EXPECT_NE(ReportOffTexts::of(lang).body.find(title), std::string::npos) << lang << ": " << title;
    }
}
