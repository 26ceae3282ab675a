/*
 * Checks what a report box contains for a given report kind, set of measurements, language and
 * screen type. The expected texts are mostly read from the language tables, so wording can change
 * there without breaking these tests, while rounding, placeholders and the support line are pinned
 * as literal strings. The local build helper fixes the wall time and a zero zone offset, which is
 * why 21:07 turns up throughout. Tests that need another zone call ReportBoxModel::build directly.
 */
#include "core/reports/report/ReportBoxModel.h"

#include "ReportFixtures.h"
#include "core/reports/report/CredentialLinkTexts.h"
#include "core/reports/text/LangTable.h"
#include "core/reports/text/PlaceholderText.h"
#include "core/reports/report/ReportMoreTexts.h"
#include "core/reports/report/ReportOffTexts.h"
#include "core/reports/text/ReportTexts.h"
#include "core/reports/status/StatusLineTexts.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ondrel;
using namespace ondrel::testing;
using Ring = ReportBoxModel::Ring;

namespace {

constexpr int64_t WALL = 1'766'092'020'000; // 2025-12-18 21:07 UTC

// The rate of 4.4 shows up rounded, as H4, in the support line.
ReportInput lanInput() {
    ReportInput in = passingInput(ReportTransport::LAN);
    in.lineMbps = 4.4;
    return in;
}

// The defaults describe a touch screen without komfort or dealer path, with the second test on
// offer. Passing t2 as false empties the button for more.
std::optional<ReportBoxModel::Box> build(ReportKind kind, const std::optional<ReportInput>& input,
                                         std::string_view lang, bool komfort = false, bool dealerPath = false,
                                         bool touch = true, bool t2 = true) {
    return ReportBoxModel::build(kind, input, lang, komfort, dealerPath, touch, WALL, 0, t2);
}

} // namespace

TEST(ReportBoxModel, NoBoxWithoutAFinding) {
    // Box, rings and sentence must agree that these two kinds have nothing to show, or a caller
    // using one of them would show half a report.
    for (const ReportKind kind : {ReportKind::V0, ReportKind::V5}) {
        EXPECT_EQ(build(kind, lanInput(), "en"), std::nullopt);
        EXPECT_EQ(ReportBoxModel::ringsOf(kind), std::nullopt);
        EXPECT_EQ(ReportBoxModel::sentence(kind, lanInput(), "en", false, false), std::nullopt);
    }
}

// Every kind that shows a box, in every language, is made of that language's texts.
TEST(ReportBoxModel, ContentForEveryKindAndLanguage) {
    ReportInput in = lanInput();
    // The line rate is set as well, so this also proves that the share q takes precedence over the
    // rate in the V3 sentence.
    in.q = 0.43;
    for (const std::string_view lang : HEALTH_LANGS) {
        const ReportL& L = ReportTexts::of(lang);
        const StatusLineL& S = StatusLineTexts::of(lang);
        const ReportOffL& O = ReportOffTexts::of(lang);
        const ReportMoreL& M = ReportMoreTexts::of(lang);
        const struct {
            ReportKind kind;
            std::array<Ring, 3> rings;
            std::string sentence;
        } rows[] = {
            {ReportKind::V1A, {Ring::BAD, Ring::UNKNOWN, Ring::UNKNOWN}, L.v1a},
            {ReportKind::V1B, {Ring::BAD, Ring::UNKNOWN, Ring::UNKNOWN}, L.v1b},
            {ReportKind::V2, {Ring::OK, Ring::BAD, Ring::UNKNOWN}, L.v2},
            {ReportKind::V3,
             {Ring::OK, Ring::BAD, Ring::UNKNOWN},
             placeholder::replaceAll(L.v3p, "{p}", ReportBoxModel::pct(lang, 0.43))},
            {ReportKind::V4, {Ring::OK, Ring::OK, Ring::BAD}, L.v4s},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(lang) + " " + std::string(name(row.kind)));
            const auto box = build(row.kind, in, lang);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->kind, row.kind);
            EXPECT_EQ(box->rings, row.rings);
            EXPECT_EQ(box->sentence, row.sentence);
            EXPECT_FALSE(box->sentence.empty());
            // A brace left in the text would mean a placeholder was not filled in.
            EXPECT_EQ(box->sentence.find('{'), std::string::npos);
            // The third label is the list text as long as there is no dealer path; with one, V4
            // names the provider instead.
            EXPECT_EQ(box->labels, (std::array<std::string, 3>{S.network, S.internet, L.list}));
            EXPECT_EQ(box->title, L.title + " · 21:07");
            EXPECT_EQ(box->offButton, O.btn);
            EXPECT_EQ(box->offTitle, O.title);
            EXPECT_EQ(box->offBody, O.body);
            EXPECT_EQ(box->moreButton, M.btn);
            EXPECT_EQ(box->moreBusy, M.busy);
            EXPECT_TRUE(box->support);
            // These four are optional and need a dealer path or a screen without touch, and this
            // build has neither.
            EXPECT_FALSE(box->dealerButton || box->dealerUrl || box->qrText || box->qrHint);
        }
    }
}

TEST(ReportBoxModel, PercentInTheV3Sentence) {
    // The result is kept within 1 and 99: 0.004 becomes 1 and 0.999 becomes 99, so the text does
    // not claim nothing or everything. Halves round up, as 0.025 gives 3, and NaN ends at 1.
    // Turkish puts the sign first and Hungarian drops the space.
    const struct {
        double q;
        const char* lang;
        const char* pct;
    } rows[] = {{0.004, "en", "1 %"}, {0.999, "en", "99 %"}, {0.43, "en", "43 %"}, {0.43, "tr", "%43"},
                {0.43, "hu", "43%"},  {0.005, "de", "1 %"},  {0.025, "fr", "3 %"}, {NAN, "en", "1 %"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lang);
        ReportInput in = lanInput();
        in.q = r.q;
        const auto sentence = ReportBoxModel::sentence(ReportKind::V3, in, r.lang, false, false);
        EXPECT_EQ(*sentence, placeholder::replaceAll(ReportTexts::of(r.lang).v3p, "{p}", r.pct));
    }
    // Without a language the form with a space is used.
    EXPECT_EQ(ReportBoxModel::pct(std::nullopt, 0.4), "40 %");
}

TEST(ReportBoxModel, LineRateOrPlainV3Sentence) {
    const ReportL& L = ReportTexts::of("en");
    ReportInput in = lanInput();
    // With no q the sentence falls back to the line rate in whole Mbit/s: 1.4 reads as 1, and 2.5
    // below reads as 3.
    in.lineMbps = 1.4;
    EXPECT_EQ(*ReportBoxModel::sentence(ReportKind::V3, in, "en", false, false),
              "Your internet line repeatedly delivers only 1 Mbit/s. Report this to your internet provider.");
    in.lineMbps = 2.5;
    EXPECT_EQ(*ReportBoxModel::sentence(ReportKind::V3, in, "en", false, false),
              placeholder::replaceAll(L.v3m, "{m}", "3 Mbit/s"));
    // With neither share nor rate, or with no input at all, the plain sentence remains.
    in.lineMbps.reset();
    EXPECT_EQ(*ReportBoxModel::sentence(ReportKind::V3, in, "en", false, false), L.v3k);
    EXPECT_EQ(*ReportBoxModel::sentence(ReportKind::V3, std::nullopt, "en", false, false), L.v3k);
    // Komfort mode takes the plain sentence even though a share is present again.
    in.q = 0.3;
    EXPECT_EQ(*ReportBoxModel::sentence(ReportKind::V3, in, "en", true, false), L.v3k);
    EXPECT_EQ(*ReportBoxModel::sentence(ReportKind::V1B, in, "en", true, false), L.v1bK);
    // The dealer path swaps the V4 sentence: v4 here, v4s without it.
    EXPECT_EQ(*ReportBoxModel::sentence(ReportKind::V4, in, "en", false, true), L.v4);
}

TEST(ReportBoxModel, NoInputNoKomfortDetails) {
    // A box can be built without measurements, but then it has no support line and no button for a
    // second test.
    const auto bare = build(ReportKind::V2, std::nullopt, "en");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->support, std::nullopt);
    EXPECT_EQ(bare->moreButton, "");
    EXPECT_EQ(bare->moreBusy, "");

    // Komfort drops the time from the title, the support line and the second-test button, although
    // the input for them is there.
    const auto komfort = build(ReportKind::V2, lanInput(), "en", true);
    EXPECT_EQ(komfort->title, "Connection report");
    EXPECT_EQ(komfort->support, std::nullopt);
    EXPECT_EQ(komfort->offBody, ReportOffTexts::of("en").bodyK);
    EXPECT_EQ(komfort->moreButton, "");
    EXPECT_TRUE(komfort->komfort);

    EXPECT_EQ(build(ReportKind::V2, lanInput(), "en", false, false, true, false)->moreButton, "");
    // An unknown language falls back to German.
    EXPECT_EQ(build(ReportKind::V2, lanInput(), "xx")->sentence, ReportTexts::of("de").v2);
}

TEST(ReportBoxModel, LinksAndQrCodes) {
    // Without the dealer path a remote-controlled screen shows the support line as a QR code.
    const auto qr = build(ReportKind::V3, lanInput(), "en", false, false, false);
    EXPECT_EQ(qr->qrText, qr->support);
    EXPECT_EQ(qr->qrHint, ReportTexts::of("en").photo);
    // The kind matters too: V2 gets no QR code on the same screen.
    EXPECT_EQ(build(ReportKind::V2, lanInput(), "en", false, false, false)->qrText, std::nullopt);

    const auto touch = build(ReportKind::V4, lanInput(), "en", false, true, true);
    EXPECT_EQ(touch->labels[2], StatusLineTexts::of("en").provider);
    EXPECT_EQ(touch->dealerButton, CredentialLinkTexts::of("en").whatsapp);
    ASSERT_TRUE(touch->dealerUrl);
    // Searching backwards from position 0 tests for a prefix. Decoded, the message starts with
    // "SP4 · 18.12. 21:07", the opening of the support line.
    EXPECT_EQ(touch->dealerUrl->rfind("https://wa.me/?text=SP4%20%C2%B7%2018.12.%2021%3A07", 0), 0u);
    // Spaces must be written as %20, since a plus sign may be shown literally in the message. The
    // %0A checked next is a line break.
    EXPECT_EQ(touch->dealerUrl->find('+'), std::string::npos);
    EXPECT_NE(touch->dealerUrl->find("%0A"), std::string::npos);
    EXPECT_EQ(touch->qrText, std::nullopt);

    // A screen without touch cannot open the link, so the same address moves into the QR code.
    const auto tv = build(ReportKind::V4, lanInput(), "en", false, true, false);
    EXPECT_EQ(tv->qrText, touch->dealerUrl);
    EXPECT_EQ(tv->qrHint, CredentialLinkTexts::of("en").whatsapp);
    EXPECT_EQ(build(ReportKind::V2, lanInput(), "en", false, true, true)->dealerUrl, std::nullopt);
}

TEST(ReportBoxModel, SupportLines) {
    // A dash marks a missing value. K3 V2 are the fixture's three clusters on two channels, not
    // the report kind, and stay the same for the other kinds below. The letter after the arrow
    // does follow the kind.
    EXPECT_EQ(ReportBoxModel::supportLine(ReportKind::V2, lanInput(), WALL, 0),
              "SP4 · 18.12. 21:07 · E · G- · C- · H4 · S- · K3 V2 · →U");

    ReportInput in = passingInput(ReportTransport::WIFI);
    in.wifi = WifiSnapshot{5180, -61, 433};
    // The fixture halves the p95 of 12 for the median, giving G6/12, and the loss of 0.05 becomes
    // x5. Likewise 48.5 rounds to H49 and 0.675 to S0.68, and the offset of 90 minutes moves 21:07
    // to 22:37.
    in.gateway = gateway(12, 0.05);
    in.cIdleMs = 40;
    in.cLoadedMs = 95;
    in.lineMbps = 48.5;
    in.deliveryMedian = 0.675;
    EXPECT_EQ(ReportBoxModel::supportLine(ReportKind::V3, in, WALL, 5'400'000),
              "SP4 · 18.12. 22:37 · W5 -61 L433 · G6/12 x5 · C40/95 · H49 · S0.68 · K3 V2 · →I");

    in.wifi = WifiSnapshot{};
    // A gateway result marked unknown prints like a missing one, although it carries numbers.
    in.gateway = gateway(12, 0, false);
    // One missing connect time leaves a dash beside the other, C-/95; when both are gone, a single
    // dash remains.
    in.cIdleMs.reset();
    in.lineMbps.reset();
    in.deliveryMedian.reset();
    EXPECT_EQ(ReportBoxModel::supportLine(ReportKind::V4, in, WALL, 0),
              "SP4 · 18.12. 21:07 · W? · G- · C-/95 · H- · S- · K3 V2 · →A");
    in.cLoadedMs.reset();
    in.transport = ReportTransport::OTHER;
    // The Wi-Fi snapshot is still attached, but with transport OTHER the line prints M and ignores
    // it.
    in.wifi.linkMbps = 0;
    EXPECT_EQ(ReportBoxModel::supportLine(ReportKind::V0, in, WALL, 0),
              "SP4 · 18.12. 21:07 · M · G- · C- · H- · S- · K3 V2 · →?");
}

TEST(ReportBoxModel, TitleTimeInAFixedZone) {
    EXPECT_EQ(build(ReportKind::V2, lanInput(), "en")->title, "Connection report · 21:07");
    // The offset is in milliseconds and may be negative: 5400000 adds 90 minutes, and -7200000
    // below takes off two hours.
    EXPECT_EQ(
        ReportBoxModel::build(ReportKind::V2, lanInput(), "en", false, false, true, WALL, 5'400'000, true)
            ->title,
        "Connection report · 22:37");
    EXPECT_EQ(
        ReportBoxModel::build(ReportKind::V2, lanInput(), "en", false, false, true, WALL, -7'200'000, true)
            ->title,
        "Connection report · 19:07");
}
