// The connection settings page: its model, its texts in the 16 languages and its one action.
#include "ReportFixtures.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/prefs/Preferences.h"
#include "core/reports/text/LangTable.h"
#include "core/reports/connection/VerbindungActions.h"
#include "core/reports/connection/VerbindungModel.h"
#include "core/reports/connection/VerbindungPage.h"
#include "core/reports/connection/VerbindungPolicyTexts.h"
#include "core/reports/connection/VerbindungTexts.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using namespace ondrel;
using Id = StallSettings::Id;
using VerbindungModel::Kind;

namespace {

// The order of the ids on the page across its three sections; the numbers do not rise, "A-10" for
// instance closes the first section.
const std::vector<std::string> PAGE_ORDER{"A-6", "A-3", "A-4", "A-10", "A-1",
                                          "A-2", "A-5", "A-9", "A-7",  "A-8"};

// Counts matches that do not overlap, since each search resumes behind the last match: "aa" is
// found twice in "aaaa". part must not be empty, because the search moves on by its length and
// would otherwise stay in the same place.
size_t count(const std::string& text, std::string_view part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Any "%" or "{" counts as a placeholder, so a plain percent sign in a text would be reported as
// well.
bool hasPlaceholder(const std::string& text) {
    return text.find('%') != std::string::npos || text.find('{') != std::string::npos;
}

} // namespace

struct ModelRow {
    const char* section;
    const char* id;
    const char* icon;
    Kind kind;
    std::optional<Id> setting;
};

TEST(ConnectionPanel, SectionsAndRowsInPageOrder) {
    const std::vector<ModelRow> expected{
        {"stoerung", "A-6", "arrow_left_right", Kind::SWITCH, Id::AUTO_COPY},
        {"stoerung", "A-3", "activity", Kind::SWITCH, Id::MEASURE},
        {"stoerung", "A-4", "lightbulb", Kind::SWITCH, Id::HINTS},
        {"stoerung", "A-10", "info", Kind::SWITCH, Id::REPORT},
        {"balken", "A-1", "signal", Kind::SWITCH, Id::BARS},
        {"balken", "A-2", "timer", Kind::SWITCH, Id::BARS_HOLD},
        {"tempo", "A-5", "gauge", Kind::SWITCH, Id::BACKGROUND},
        {"tempo", "A-9", "smartphone", Kind::SWITCH, Id::METERED_TEST},
        {"tempo", "A-7", "history", Kind::SWITCH, Id::HISTORY},
        {"tempo", "A-8", "trash_2", Kind::ACTION, std::nullopt},
    };
    const auto& rows = VerbindungModel::ROWS();
    ASSERT_EQ(rows.size(), expected.size());
    std::vector<std::string> sectionIds;
    for (const auto& section : VerbindungModel::SECTIONS())
        sectionIds.push_back(section.id);
    EXPECT_EQ(sectionIds, (std::vector<std::string>{"stoerung", "balken", "tempo"}));
    // Rows and expectations are compared by index, which is why the sizes are asserted first. Each
    // id is also sent back through sectionOf and row, so the lookups must agree with the list. The
    // item key is the id behind "vb:", as in "vb:A-6".
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(rows[i], (VerbindungModel::Row{expected[i].id, expected[i].icon, expected[i].kind,
                                                 expected[i].setting}));
        EXPECT_EQ(VerbindungModel::sectionOf(rows[i].id).id, expected[i].section);
        EXPECT_EQ(VerbindungModel::row(rows[i].id), rows[i]);
        EXPECT_EQ(rows[i].itemKey(), std::string("vb:") + expected[i].id);
    }
    // Each of the nine switches has exactly one row.
    for (const Id id : StallSettings::allCases) {
        size_t rowsOfSwitch = 0;
        for (const auto& row : rows)
            rowsOfSwitch += row.setting == id;
        EXPECT_EQ(rowsOfSwitch, 1u) << StallSettings::name(id);
    }
    // ROW_ORDER has nine of the ten rows, leaving out "A-10"; DETAIL_ORDER also leaves out the
    // action row "A-8", so eight remain. Both keep the page's order.
    EXPECT_EQ(VerbindungModel::ROW_ORDER(),
              (std::vector<std::string>{"A-6", "A-3", "A-4", "A-1", "A-2", "A-5", "A-9", "A-7", "A-8"}));
    EXPECT_EQ(VerbindungModel::DETAIL_ORDER(),
              (std::vector<std::string>{"A-6", "A-3", "A-4", "A-1", "A-2", "A-5", "A-9", "A-7"}));
}

TEST(ConnectionPanel, RowLookups) {
    // found is kept apart from setting because "vb:A-8" names a row that exists but has no switch.
    // The key must carry the prefix in lower case: "A-9" and "VB:A-9" find nothing.
    const struct {
        const char* key;
        std::optional<Id> setting; // none: no row
        bool found;
    } keys[] = {
        {"vb:A-9", Id::METERED_TEST, true}, {"vb:A-10", Id::REPORT, true},    {"vb:A-8", std::nullopt, true},
        {"A-9", std::nullopt, false},       {"vb:A-11", std::nullopt, false}, {"vb:", std::nullopt, false},
        {"", std::nullopt, false},          {"VB:A-9", std::nullopt, false},
    };
    for (const auto& c : keys) {
        const auto row = VerbindungModel::rowByItemKey(c.key);
        EXPECT_EQ(row.has_value(), c.found) << c.key;
        if (row) {
            EXPECT_EQ(row->setting, c.setting) << c.key;
        }
    }
    for (const std::string& id : PAGE_ORDER)
        EXPECT_EQ(VerbindungModel::isFirstInSection(id), id == "A-6" || id == "A-1" || id == "A-5") << id;
    // An unknown id is answered differently by these calls: isFirstInSection says false, while row
    // and sectionOf throw.
    EXPECT_FALSE(VerbindungModel::isFirstInSection("A-11"));
    EXPECT_THROW(VerbindungModel::row("A-11"), std::out_of_range);
    EXPECT_THROW(VerbindungModel::sectionOf(""), std::out_of_range);
}

// Every row is shown in every switch state, with the stored switch; only the description of
// "A-5" changes, and only while background tests are on and the history is off.
TEST(ConnectionPanel, PagePerSwitchState) {
    // The cases also fix two defaults. A fresh store expects no note on "A-5", and storing only
    // HISTORY as off expects one, so HISTORY and BACKGROUND both start as on. With BACKGROUND off
    // too, the note goes away again. The last case stores true for every switch but HISTORY, which
    // is a state that shows the note.
    const struct {
        const char* name;
        std::map<Id, bool> stored;
        bool a5Inactive;
    } cases[] = {
        {"fresh store", {}, false},
        {"history off", {{Id::HISTORY, false}}, true},
        {"history and background off", {{Id::HISTORY, false}, {Id::BACKGROUND, false}}, false},
        {"background off", {{Id::BACKGROUND, false}}, false},
        {"bars off, hold on", {{Id::BARS, false}, {Id::BARS_HOLD, true}}, false},
        {"measuring off, metered tests on", {{Id::MEASURE, false}, {Id::METERED_TEST, true}}, false},
        {"all off",
         {{Id::BARS, false},
          {Id::BARS_HOLD, false},
          {Id::MEASURE, false},
          {Id::HINTS, false},
          {Id::BACKGROUND, false},
          {Id::AUTO_COPY, false},
          {Id::HISTORY, false},
          {Id::REPORT, false},
          {Id::METERED_TEST, false}},
         false},
        {"all on",
         {{Id::BARS, true},
          {Id::BARS_HOLD, true},
          {Id::MEASURE, true},
          {Id::HINTS, true},
          {Id::BACKGROUND, true},
          {Id::AUTO_COPY, true},
          {Id::HISTORY, false},
          {Id::REPORT, true},
          {Id::METERED_TEST, true}},
         true},
    };
    for (const std::string_view lang : {"en", "de", "ar"}) {
        // The second argument picks the wording: false gives the store texts, true the reseller
        // texts.
        const VerbindungL& texts = VerbindungTexts::of(lang, false);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(lang) + ": " + c.name);
            MemoryPreferences prefs;
            StallSettings::Defaults kv(prefs);
            for (const auto& [id, on] : c.stored)
                StallSettings::set(kv, id, on);

            const auto page = VerbindungPage::build(texts, kv);
            ASSERT_EQ(page.size(), 3u);
            std::vector<std::string> shown;
            for (size_t i = 0; i < page.size(); ++i) {
                EXPECT_EQ(page[i].id, VerbindungModel::SECTIONS()[i].id);
                EXPECT_EQ(page[i].title, texts.section(i));
                for (const auto& item : page[i].items) {
                    shown.push_back(item.row.id);
                    EXPECT_EQ(item.title, texts.title(item.row.id)) << item.row.id;
                    EXPECT_FALSE(item.title.empty()) << item.row.id;
                    // The action row has no switch: it reports off and shows its line followed by
                    // the note after a space, without a body.
                    if (!item.row.setting) {
                        EXPECT_FALSE(item.on);
                        EXPECT_EQ(item.text, texts.line("A-8") + " " + texts.a8Note);
                        continue;
                    }
                    // A switch absent from c.stored must show its default, which is asked from
                    // StallSettings and not repeated here.
                    const auto stored = c.stored.find(*item.row.setting);
                    EXPECT_EQ(item.on, stored != c.stored.end()
                                           ? stored->second
                                           : StallSettings::defaultValue(*item.row.setting))
                        << item.row.id;
                    // The description is the row's line, a line break and its body. While the note
                    // applies to "A-5" it stands in front as a further line, so the "history off"
                    // case reads note, line, body.
                    const std::string description = texts.line(item.row.id) + "\n" + texts.body(item.row.id);
                    const bool prefixed = item.row.id == "A-5" && c.a5Inactive;
                    EXPECT_EQ(item.text, prefixed ? texts.a5Inactive() + "\n" + description : description)
                        << item.row.id;
                }
            }
            EXPECT_EQ(shown, PAGE_ORDER);
        }
    }
}

TEST(ConnectionPanel, EnglishTextsAsThePageShowsThem) {
    const VerbindungL& en = VerbindungTexts::of("en", false);
    const VerbindungPolicyL& policy = VerbindungPolicyTexts::of("en");
    // The body is the policy text plus a sentence that names the history row by its title, filled
    // in where the raw note has "%s".
    EXPECT_EQ(en.body("A-5"), policy.a5Body + " This needs “Save speed history” to be on.");
    EXPECT_EQ(en.capOn("A-5"), policy.a5CapOn);
    EXPECT_EQ(en.title("A-10"), "Show connection report");
    EXPECT_EQ(en.body("A-10"), policy.a10Body);
    EXPECT_TRUE(en.body("A-4").ends_with(
        "for example internet fine, channel list not reachable. When off, it names no cause. If the "
        "network or internet is missing, the card still shows that, as “Network” or “Internet” with a "
        "cross. A message about your account or subscription still appears."))
        << en.body("A-4");
    EXPECT_EQ(en.a5Inactive(), "No effect while “Save speed history” is off.");
    EXPECT_EQ(VerbindungPage::actionText(en),
              "Deletes speed and recent problems from this device. Also resets the hint statistics, "
              "including muted hints.");
    EXPECT_TRUE(en.body("A-7").ends_with(" Muted hints then stay muted only until the app restarts."));
    EXPECT_EQ(en.confirmTitle(), "Clear history?");
    EXPECT_EQ(en.confirmText(), "Your usual speed and recent problems are deleted from this device. Also "
                                "resets the hint statistics, including muted hints.");
    EXPECT_EQ(en.cleared(), "History cleared");
    EXPECT_EQ(en.pageTitle(), "Playback & connection");
    EXPECT_EQ(en.hintDetail(), "OK: change  ·  Back: list");

    const VerbindungL& de = VerbindungTexts::of("de", false);
    // a5Idle still holds the raw "%s"; a5Inactive() returns it with the title of the history row
    // put in.
    EXPECT_EQ(de.a5Idle, "Ohne Wirkung, solange „%s“ aus ist.");
    EXPECT_EQ(de.a5Inactive(), "Ohne Wirkung, solange „Tempoverlauf speichern“ aus ist.");
    // The same row in both wordings: the reseller text speaks of the provider, the store text of
    // the channel list, and each phrase occurs once in its own text.
    EXPECT_EQ(count(VerbindungTexts::of("de", true).body("A-4"), "Anbieter nicht erreichbar"), 1u);
    EXPECT_EQ(count(de.body("A-4"), "Senderliste nicht erreichbar"), 1u);
    EXPECT_EQ(count(de.body("A-4"), "Anbieter nicht erreichbar"), 0u);
}

// Codes are matched exactly, with no cutting or change of case, so "de-DE" gives English and not
// German. Addresses are compared because the fallback must return the English object itself, and
// the last check of the loop makes sure that German has texts of its own.
TEST(ConnectionPanel, UnknownOrNoCodeFallsBackToEnglish) {
    for (const bool reseller : {false, true}) {
        const VerbindungL& en = VerbindungTexts::of("en", reseller);
        for (const std::optional<std::string_view> code :
             {std::optional<std::string_view>(), std::optional<std::string_view>(""),
              std::optional<std::string_view>("xx"), std::optional<std::string_view>("EN"),
              std::optional<std::string_view>("de-DE")})
            EXPECT_EQ(&VerbindungTexts::of(code, reseller), &en) << code.value_or("(none)");
        EXPECT_NE(VerbindungTexts::of("de", reseller), en);
    }
    EXPECT_EQ(VerbindungTexts::codes(), std::set<std::string>(HEALTH_LANGS.begin(), HEALTH_LANGS.end()));
}

// The other texts of a row the page does not have, and the detail texts of the action row.
TEST(ConnectionPanel, TextsOfRowsWithoutThem) {
    const VerbindungL& en = VerbindungTexts::of("en", false);
    for (const char* id : {"A-11", "", "a-1"}) {
        EXPECT_EQ(en.title(id), "") << id;
        EXPECT_EQ(en.line(id), "") << id;
        EXPECT_EQ(en.body(id), "") << id;
    }
    // The action row has a title and a line but no switch, hence no body and no text for on or
    // off.
    EXPECT_EQ(en.body("A-8"), "");
    EXPECT_EQ(en.capOn("A-8"), "");
    EXPECT_EQ(en.capOff("A-8"), "");
    EXPECT_EQ(en.section(3), "");

    // Works on a copy, since of() returns a reference to shared texts. Without a10 the title and
    // body of "A-10" are empty; without a5Idle there is no note, and the page must then not begin
    // the description with an empty line.
    VerbindungL bare = en;
    bare.a10.reset();
    bare.a5Idle.clear();
    EXPECT_EQ(bare.title("A-10"), "");
    EXPECT_EQ(bare.body("A-10"), "");
    EXPECT_EQ(bare.a5Inactive(), "");
    // Without its note, "A-5" keeps the plain description whatever the switches say.
    EXPECT_EQ(VerbindungPage::switchText(bare, "A-5", true, false), en.line("A-5") + "\n" + en.body("A-5"));
}

TEST(ConnectionPanel, ComfortTexts) {
    const VerbindungL& en = VerbindungTexts::of("en", false);
    const VerbindungTexts::A39& added = *VerbindungTexts::A39_TEXTS().find("en");
    // For the two bars rows comfort mode replaces the line with one shared text. "A-6" has no
    // comfort text, so it keeps its own line and gives no note. For "A-3" the addition is put
    // behind the normal body instead.
    EXPECT_EQ(en.komfortLine("A-1"), added.kBars);
    EXPECT_EQ(en.komfortLine("A-2"), added.kBars);
    EXPECT_EQ(en.komfortLine("A-6"), en.line("A-6"));
    EXPECT_EQ(en.komfortNote("A-6"), std::nullopt);
    EXPECT_EQ(en.komfortNote("A-10"), en.a10->komfort);
    EXPECT_EQ(en.komfortBody("A-3"), en.body("A-3") + " " + added.kNum);
    // "A-4" is told about comfort mode on its description before the account note was added.
    EXPECT_EQ(en.komfortBody("A-4"), en.komfortBases.at("A-4") + " " + added.kHints);
    // Shows what komfortBases holds for "A-4": the body without its closing account note, since
    // base and a4Off joined by a space give the body again.
    EXPECT_EQ(en.komfortBases.at("A-4") + " " + added.a4Off, en.body("A-4"));
    EXPECT_EQ(en.komfortBody("A-6"), en.body("A-6"));
}

TEST(ConnectionPanel, EveryLanguageHasEveryText) {
    for (const std::string_view lang : HEALTH_LANGS) {
        SCOPED_TRACE(lang);
        const VerbindungL& store = VerbindungTexts::of(lang, false);
        const VerbindungL& reseller = VerbindungTexts::of(lang, true);
        // Pointers are compared: of() must hand out the table entries themselves, with BY_LANG
        // holding the reseller wording and BY_LANG_STORE the store wording.
        ASSERT_EQ(VerbindungTexts::BY_LANG().find(lang), &reseller);
        ASSERT_EQ(VerbindungTexts::BY_LANG_STORE().find(lang), &store);

        const VerbindungL::Texts& raw = *VerbindungTexts::RAW().find(lang);
        for (size_t i = 0; i < VerbindungL::SIZE; ++i) {
            EXPECT_FALSE(raw[i].empty()) << i;
            EXPECT_FALSE(hasPlaceholder(raw[i])) << i << ": " << raw[i];
            EXPECT_FALSE(store.s[i].empty()) << i;
            EXPECT_FALSE(hasPlaceholder(store.s[i])) << i << ": " << store.s[i];
        }
        ASSERT_TRUE(store.a10.has_value());
        for (const std::string* text : {&store.a10->title, &store.a10->line, &store.a10->capOn,
                                        &store.a10->capOff, &store.a10->body, &store.a10->komfort}) {
            EXPECT_FALSE(text->empty());
            EXPECT_FALSE(hasPlaceholder(*text)) << *text;
        }
        const VerbindungTexts::A39& added = *VerbindungTexts::A39_TEXTS().find(lang);
        for (const std::string* text :
             {&added.a4Off, &added.a7Off, &added.a8, &added.kBars, &added.kNum, &added.kHints, &added.kHist})
            EXPECT_FALSE(text->empty() || hasPlaceholder(*text)) << *text;
        EXPECT_EQ(store.komfortNotes.size(), 6u);

        // The two A-5 notes each name the history row through one "%s"; the page shows them filled.
        const VerbindungTexts::TextPair& dep = *VerbindungTexts::A5_DEP().find(lang);
        for (const std::string* note : {&dep.first, &dep.second}) {
            // Both counts being one means that "%s" holds the sole percent sign, so filling it
            // leaves no other "%" behind.
            EXPECT_EQ(count(*note, "%s"), 1u) << *note;
            EXPECT_EQ(count(*note, "%"), 1u) << *note;
        }
        EXPECT_EQ(store.a5Idle, dep.second);
        EXPECT_FALSE(store.a5Inactive().empty());
        EXPECT_NE(store.a5Inactive().find(store.title("A-7")), std::string::npos) << store.a5Inactive();
        // Takes what follows the "%s", 2 being its length, and puts the history title before it.
        // In English the body of "A-5" must therefore end with: Save speed history” to be on.
        EXPECT_TRUE(
            store.body("A-5").ends_with(store.title("A-7") + dep.first.substr(dep.first.find("%s") + 2)))
            << store.body("A-5");

        // The corrected background and report wording.
        const VerbindungPolicyL& policy = VerbindungPolicyTexts::of(lang);
        EXPECT_EQ(store.capOn("A-5"), policy.a5CapOn);
        EXPECT_TRUE(store.body("A-5").starts_with(policy.a5Body + " ")) << store.body("A-5");
        EXPECT_EQ(store.body("A-10"), policy.a10Body);

        // The additions sit at the ends of their texts.
        EXPECT_TRUE(store.body("A-7").ends_with(" " + added.a7Off));
        EXPECT_TRUE(store.confirmText().ends_with(" " + added.a8));
        EXPECT_TRUE(store.body("A-4").ends_with(" " + added.a4Off));
        EXPECT_EQ(store.a8Note, added.a8);

        // The metered-tests row names the cause row by its title.
        EXPECT_NE(store.body("A-9").find(store.title("A-3")), std::string::npos);

        // The store wording names the channel list in A-4 only.
        const VerbindungTexts::TextPair& phrase = *VerbindungTexts::A4_STORE_PHRASE().find(lang);
        // first is the reseller phrase and second the store phrase. Zero and one together prove a
        // replacement: the old phrase is gone from the store text and the new one occurs once.
        EXPECT_EQ(count(reseller.body("A-4"), phrase.first), 1u) << reseller.body("A-4");
        EXPECT_EQ(count(store.body("A-4"), phrase.first), 0u);
        EXPECT_EQ(count(store.body("A-4"), phrase.second), 1u) << store.body("A-4");
        EXPECT_EQ(count(store.komfortBases.at("A-4"), phrase.second), 1u);
        // Copies slot 29 of s and komfortBases from the reseller texts and expects equality, so
        // the two wordings differ nowhere else. withA4Phrase must in turn make the store texts out
        // of the reseller ones.
        VerbindungL same = store;
        same.s[29] = reseller.s[29];
        same.komfortBases = reseller.komfortBases;
        EXPECT_EQ(same, reseller);
        EXPECT_EQ(VerbindungTexts::withA4Phrase(reseller, phrase), store);
    }
}

namespace {

// A preference file with a speed history, the stores cleared with it and settings that stay.
struct HistoryFile {
    // Declared before file, which is built from it; members are initialised in this order.
    test::TempDir dir;
    const std::filesystem::path file = dir / "preferences.json";
    const std::string net = "eth|-|e3b0c442";
    // Serves as the time of the fixed clock and as the stamp expected in "st_clear_nonce" after
    // clearing.
    static constexpr int64_t WALL = 1'767'225'600'000;
    const test::ManualClock clock{WALL};

    SpeedRefStore storeOver(Preferences& prefs) const {
        // The store and the privacy helper share one key-value view of prefs, so prefs must
        // outlive the returned store. The network callback owns a copy of net and does not depend
        // on this object.
        auto kv = std::make_shared<SpeedDefaultsKv>(prefs);
        return SpeedRefStore(kv, ondrel::testing::fixedPrivacy(kv), clock,
                             [net = net] { return std::optional<std::string>(net); });
    }

    // Fills the file, then lets `act` work on it as the settings page does.
    void fillAnd(const std::function<void(Preferences&, SpeedRefStore&)>& act) const {
        // The preferences are opened before the store over them and closed after it, both by the
        // end of this call, so expectHistoryGone reads what reached the file.
        FilePreferences prefs(file);
        SpeedRefStore store = storeOver(prefs);
        for (int i = 0; i < 3; ++i)
            store.record(net, 48.5 + i, true, false, false);
        // A failed ASSERT leaves only this function: act is then not run, but the calling test
        // goes on to its own checks.
        ASSERT_EQ(store.sampleCount(net), 3u);
        prefs.set("net_speed_last_lb_0011223344556677", true);
        prefs.set("st_report_hist", std::string("L|1|x|1"));
        prefs.set("st_episode", std::string("3|..."));
        prefs.set("st_sentences", std::string("C5,1,0|C5,9999999999999"));
        prefs.set("idle_rtt.0011223344556677", std::string("40;1"));
        // Not history: switches, the language, the byte budget, the test back-off, suspect copies.
        prefs.set("st_history", true);
        prefs.set("st_report", false);
        prefs.set("app_lang", std::string("de"));
        prefs.set("st_budget", std::string("1,2"));
        prefs.set("speed_blocked_until", int64_t{5});
        prefs.set("k100_suspects", std::string("x"));
        // These two keys are not set by hand above; they come from the store and its helper.
        // Seeing them now gives meaning to their absence later.
        ASSERT_TRUE(prefs.contains("net_speed_ref"));
        ASSERT_TRUE(prefs.contains("np_salt"));
        act(prefs, store);
    }

    // What the file holds afterwards: no history, a clear stamp, everything else as it was.
    void expectHistoryGone(bool historyOn) const {
        FilePreferences reread(file);
        for (const char* key :
             {"net_speed_ref", "net_speed_last", "net_speed_last_lb_0011223344556677", "np_salt", "np_seen",
              "st_report_hist", "st_episode", "st_sentences", "idle_rtt.0011223344556677"})
            EXPECT_FALSE(reread.contains(key)) << key;
        EXPECT_EQ(reread.integer("st_clear_nonce"), WALL);
        EXPECT_EQ(reread.flag("st_history"), historyOn);
        EXPECT_FALSE(reread.flag("st_report"));
        // The false flag alone would not show whether the key is still stored, so its presence is
        // checked as well.
        EXPECT_TRUE(reread.contains("st_report"));
        EXPECT_EQ(reread.text("app_lang"), "de");
        EXPECT_EQ(reread.text("st_budget"), "1,2");
        EXPECT_EQ(reread.integer("speed_blocked_until"), 5);
        EXPECT_EQ(reread.text("k100_suspects"), "x");
        // Seven are left: "st_clear_nonce", "st_history", "st_report", "app_lang", "st_budget",
        // "speed_blocked_until" and "k100_suspects". The count catches any leftover key that the
        // list above does not name.
        EXPECT_EQ(reread.keys().size(), 7u);
        EXPECT_EQ(storeOver(reread).sampleCount(net), 0u);
    }
};

} // namespace

// "Clear history" deletes what its line and its confirmation name, the usual speed, the recent
// problems and the hint statistics, from the preference file, and nothing else.
TEST(ConnectionPanel, ClearHistoryEmptiesTheStoresItNames) {
    const HistoryFile f;
    f.fillAnd([&f](Preferences& prefs, SpeedRefStore& store) {
        const auto action = VerbindungModel::row("A-8");
        ASSERT_EQ(action.kind, Kind::ACTION);
        VerbindungActions(prefs, store, f.clock).clearHistory();
    });
    // Clearing leaves the switch itself on, as fillAnd stored it.
    f.expectHistoryGone(true);
}

// Turning the history off forgets what "Clear history" forgets, the stored stall episode with
// its last verdict among it.
TEST(ConnectionPanel, HistoryOffEmptiesTheSameStores) {
    const HistoryFile f;
    f.fillAnd([&f](Preferences& prefs, SpeedRefStore& store) {
        // toggle returns the new state: fillAnd stored the history as on, so the result is false,
        // and the same stores are emptied in that step.
        EXPECT_FALSE(VerbindungActions(prefs, store, f.clock).toggle(Id::HISTORY));
    });
    f.expectHistoryGone(false);
}
