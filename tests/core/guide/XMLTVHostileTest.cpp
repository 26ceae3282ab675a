/*
 * Gives XMLTVParser oversized, deeply nested, damaged and differently encoded guides, and checks
 * what still comes through. The helpers build a document as a string, readGuide parses it from a
 * stream, and the returned Read holds both the result flag and the events handed over. A refused
 * guide can therefore still be checked for the programmes that came before the refusal.
 */
#include "core/guide/XMLTVParser.h"

#include <gtest/gtest.h>
#include <sstream>
#include <unicode/ucnv.h>

using namespace ondrel;

namespace {

// The events are kept even when ok is false, because the parser may have handed some over before
// it gave up.
struct Read {
    bool ok = false;
    std::vector<EpgEvent> events;
};

Read readGuide(const std::string& document, XMLTVLimits limits = {}) {
    Read run;
    // No channel filter is set, and the batch of 5,000 is larger than any guide built here, so the
    // events arrive in the final hand-over.
    XMLTVParser parser(
        std::nullopt, 5'000,
        [&](std::vector<EpgEvent>&& events) {
            for (auto& e : events)
                run.events.push_back(std::move(e));
        },
        limits);
    std::istringstream input(document);
    run.ok = parser.parse(input);
    return run;
}

// Programme n starts n minutes after 2024-03-01 12:00 UTC and lasts one minute.
std::string programme(int n, const std::string& title, const std::string& desc = "") {
    // 720 is noon in minutes, and whole days carry into the date. For minute 1,000 the sum is
    // 1,720: day 1 + 1 = 2, hour 280 / 60 = 4, minute 40, so "20240302044000 +0000". The month is
    // fixed, so the sum must stay within March.
    auto at = [](int minute) {
        char text[32];
        std::snprintf(text, sizeof text, "202403%02d%02d%02d00 +0000", 1 + (720 + minute) / 1'440,
                      (720 + minute) % 1'440 / 60, minute % 60);
        return std::string(text);
    };
    // Title and description go in unescaped, which lets a test place raw bytes or markup in them.
    std::string out = "<programme start=\"" + at(n) + "\" stop=\"" + at(n + 1) + "\" channel=\"c\"><title>" +
                      title + "</title>";
    if (!desc.empty()) out += "<desc>" + desc + "</desc>";
    return out + "</programme>\n";
}

std::string guide(const std::string& body, const std::string& encoding = "UTF-8") {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<tv>\n" + body + "</tv>\n";
}

// The UTF-8 text in another encoding, through ICU.
std::string encoded(const std::string& utf8, const char* encoding) {
    UErrorCode status = U_ZERO_ERROR;
    // ucnv_convert does not grow its target, so the buffer starts with room to spare and is cut to
    // the returned length afterwards.
    std::string out(utf8.size() * 4 + 16, '\0');
    const int32_t n = ucnv_convert(encoding, "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                                   utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << encoding << " " << u_errorName(status);
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(XMLTVHostile, LongTextIsCutAtACharacterBoundary) {
    // 100,000 letters of two bytes each make 200,000 bytes, more than the largest bound below. As
    // 65,536 is even, that cut falls between two letters.
    std::string longTitle;
    for (int i = 0; i < 100'000; ++i)
        longTitle += "é";
    struct Case {
        size_t bound;
        std::string expected;
    } cases[] = {
        {65'536, longTitle.substr(0, 65'536)},
        {5, "éé"}, // the third letter would need bytes 5 and 6
        {6, "ééé"},
        {1, "\u2014"}, // nothing whole fits: the title counts as empty
    };
    for (const auto& c : cases) {
        XMLTVLimits limits;
        limits.textBytes = c.bound;
        const Read run = readGuide(guide(programme(0, longTitle, longTitle) + programme(1, "Next")), limits);
        ASSERT_TRUE(run.ok) << c.bound;
        ASSERT_EQ(run.events.size(), 2u) << c.bound;
        EXPECT_EQ(run.events[0].title, c.expected) << c.bound;
        // The bound applies to each text anew: the programme after the cut one is still read, and
        // its title is "N" at a bound of 1 and whole from 4 bytes up.
        EXPECT_EQ(run.events[1].title, std::string("Next").substr(0, c.bound)) << c.bound;
        if (c.bound > 1) {
            EXPECT_EQ(run.events[0].desc, c.expected) << c.bound;
        }
    }
}

TEST(XMLTVHostile, DeepNestingIsRefused) {
    // Opens all the levels before closing any, so the depth equals the argument. With <tv> on top,
    // 63 gives 64 levels, which pass, and 64 gives 65, which do not.
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<x>";
            close += "</x>";
        }
        return open + close;
    };
    // <tv> is the first level.
    const Read within = readGuide(guide(programme(0, "Kept") + nested(63)));
    EXPECT_TRUE(within.ok);
    EXPECT_EQ(within.events.size(), 1u);

    const Read deep = readGuide(guide(programme(0, "Kept") + nested(64) + programme(1, "Never")));
    EXPECT_FALSE(deep.ok);
    // The programme before the nesting is handed over although the parse fails; the one after it
    // is not reached.
    ASSERT_EQ(deep.events.size(), 1u);
    EXPECT_EQ(deep.events[0].title, "Kept");
}

TEST(XMLTVHostile, TagBeyondTheParserMemoryIsRefused) {
    // A single tag with an attribute of 4,000,000 bytes, which has to be held whole before it can
    // be reported. That is well beyond the 1,048,576 bytes allowed in the first run.
    const std::string document = guide(programme(0, "Kept") + "<icon src=\"" + std::string(4'000'000, 's') +
                                       "\"/>" + programme(1, "After"));
    XMLTVLimits small;
    small.parserBytes = size_t{1} << 20;
    const Read refused = readGuide(document, small);
    EXPECT_FALSE(refused.ok);
    ASSERT_EQ(refused.events.size(), 1u);

    EXPECT_TRUE(readGuide(document).ok); // the default bound takes such a tag
}

TEST(XMLTVHostile, StrayBytesCostOnlyTheirCharacters) {
    std::string body;
    // Only programme 100 is damaged: E9 does not start a valid sequence before a space, and 01 is
    // a control character XML forbids. Each becomes one U+FFFD, and the other 999 programmes must
    // arrive as usual.
    for (int i = 0; i < 1'000; ++i)
        body += programme(i, i == 100 ? "Caf\xE9 \x01 Bar" : "Prog " + std::to_string(i));
    const Read run = readGuide(guide(body));
    EXPECT_TRUE(run.ok);
    ASSERT_EQ(run.events.size(), 1'000u);
    EXPECT_EQ(run.events[100].title, "Caf\uFFFD \uFFFD Bar");
    EXPECT_EQ(run.events[999].title, "Prog 999");

    // A document without a declaration is UTF-8 too.
    const Read bare = readGuide("<tv>" + programme(0, "A\xFF") + "</tv>");
    ASSERT_EQ(bare.events.size(), 1u);
    EXPECT_EQ(bare.events[0].title, "A\uFFFD");
}

TEST(XMLTVHostile, CharactersAcrossReadPiecesStayWhole) {
    // Titles of two- and four-byte letters around every read boundary (262,144 bytes).
    std::string body;
    int n = 0;
    // This makes about 4,400 programmes, some three days of minutes, so the dates stay within
    // March. The body spans two read boundaries, at 262,144 and 524,288 bytes.
    while (body.size() < 600'000)
        body += programme(n++, "Ωμέγα 😀 Ελλάδα");
    const Read run = readGuide(guide(body));
    EXPECT_TRUE(run.ok);
    ASSERT_EQ(run.events.size(), static_cast<size_t>(n));
    for (const EpgEvent& e : run.events)
        ASSERT_EQ(e.title, "Ωμέγα 😀 Ελλάδα");
}

TEST(XMLTVHostile, GuidesInOtherEncodings) {
    struct Case {
        const char* encoding;
        std::string title;
        std::string desc;
    } cases[] = {
        {"ISO-8859-9", "Şampiyonlar Ligi: Galatasaray - Beşiktaş", "İstanbul'da güneşli bir gün, ığdır"},
        {"windows-1251", "Новости", "Время: прогноз погоды на завтра"},
        {"KOI8-R", "Спокойной ночи, малыши!", "Мультфильм"},
        {"windows-1252", "Télé Matin", "Émission présentée par Stéphane"},
        {"windows-1254", "Haberler", "Gündem özeti"},
        {"Shift_JIS", "ニュース７", "今日の天気"},
        {"EUC-KR", "뉴스", "오늘의 날씨"},
    };
    for (const auto& c : cases) {
        // The whole guide is converted, declaration included, so the declared name and the actual
        // bytes agree.
        const std::string document =
            encoded(guide(programme(0, c.title, c.desc) + programme(1, "Zwei"), c.encoding), c.encoding);
        // The declaration must still be readable as ASCII after the conversion, or the parser
        // could not learn the encoding from it.
        ASSERT_NE(document.find("encoding=\"" + std::string(c.encoding)), std::string::npos);
        const Read run = readGuide(document);
        EXPECT_TRUE(run.ok) << c.encoding;
        ASSERT_EQ(run.events.size(), 2u) << c.encoding;
        EXPECT_EQ(run.events[0].title, c.title) << c.encoding;
        EXPECT_EQ(run.events[0].desc, c.desc) << c.encoding;
    }
}

TEST(XMLTVHostile, EncodingsBeyondTheParserEndWithTheParseError) {
    for (const char* encoding : {"x-no-such-encoding", "UTF-7", "ISO-2022-JP", "IBM037", "GB18030"}) {
        // Only the declared name changes here; the bytes stay plain ASCII. The parse has to fail
        // on the declaration, before any programme is handed over.
        const Read run = readGuide(guide(programme(0, "Title"), encoding));
        EXPECT_FALSE(run.ok) << encoding;
        EXPECT_TRUE(run.events.empty()) << encoding;
    }
}

} // namespace
