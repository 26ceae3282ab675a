/*
 * Checks what XMLTVParser makes of ordinary guides: the fields of each event, which programmes are
 * dropped, how events are grouped into batches and what happens on errors. parse runs a document
 * through a parser whose callback moves the events into a Parsed and notes the size of each batch.
 * Dropped programmes leave the parse successful, whereas broken markup makes it fail after handing
 * over what was complete.
 */
#include "core/guide/XMLTVParser.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <unicode/timezone.h>

using namespace ondrel;

namespace {

// batches has one entry per call of the callback, so an empty list means that it was never called.
struct Parsed {
    bool ok = false;
    std::vector<EpgEvent> events;
    std::vector<size_t> batches;
};

// Without a set in only, every channel is kept. An empty set would be a filter too, so the two
// must not be confused.
Parsed parse(const std::string& document, std::optional<std::unordered_set<std::string>> only = std::nullopt,
             size_t batch = 5'000) {
    Parsed run;
    XMLTVParser parser(std::move(only), batch, [&](std::vector<EpgEvent>&& events) {
        run.batches.push_back(events.size());
        for (auto& e : events)
            run.events.push_back(std::move(e));
    });
    std::istringstream input(document);
    run.ok = parser.parse(input);
    return run;
}

std::string programme(const std::string& channel, const std::string& start, const std::string& stop,
                      const std::string& inner) {
    return "<programme start=\"" + start + "\" stop=\"" + stop + "\" channel=\"" + channel + "\">" + inner +
           "</programme>";
}

std::string tv(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"x\">" + body + "</tv>";
}

// "202403DDHHMM00 +0000" for a minute counted from 1 March 2024 00:00 UTC (within March).
std::string minuteOfMarch(int minute) {
    char text[32];
    std::snprintf(text, sizeof text, "202403%02d%02d%02d00 +0000", 1 + minute / 1'440, minute % 1'440 / 60,
                  minute % 60);
    return text;
}

const std::string kStart = "20240301120000 +0000"; // 1,709,294,400
const std::string kStop = "20240301130000 +0000";  // 1,709,298,000

TEST(XMLTVParser, ReadsProgrammes) {
    // The title inside <channel> must not reach an event. Of the repeated titles and descriptions
    // the first counts, whatever its language. The "\\n" in the description is a backslash and an
    // n in the document, and comes out as a real line break.
    Parsed run = parse(tv("<channel id=\"one\"><display-name>One</display-name><title>not a programme</title>"
                          "</channel>" +
                          programme("one", kStart, kStop,
                                    "<title lang=\"de\">  Tagesschau &amp; Wetter  </title>"
                                    "<title lang=\"en\">News</title>"
                                    "<desc lang=\"de\">Erste &#x201E;Zeile&#x201C;\\nZweite</desc>"
                                    "<desc lang=\"en\">First</desc><category>News</category>")));
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.events.size(), 1u);
    const EpgEvent& e = run.events[0];
    EXPECT_EQ(e.epgChannelId, "one");
    EXPECT_EQ(e.startSec, 1'709'294'400);
    EXPECT_EQ(e.endSec, 1'709'298'000);
    EXPECT_EQ(e.title, "Tagesschau & Wetter");
    // The normalized title is in lower case, while title keeps its spelling.
    EXPECT_EQ(e.titleNorm, "tagesschau & wetter");
    EXPECT_EQ(e.desc, "Erste \u201EZeile\u201C\nZweite");
    EXPECT_FALSE(e.hasArchive);
}

TEST(XMLTVParser, GivesTitlesAndDescriptions) {
    // An empty or blank title becomes a dash (U+2014), whereas an empty or blank description
    // becomes no value at all. Text split by CDATA, comments or inner tags is joined into one.
    // Three line ends in a row shrink to two, so "A\r\n\r\n\r\nB" gives "A\n\nB".
    const std::pair<std::string, std::pair<std::string, std::optional<std::string>>> cases[] = {
        {"<title>Ærø Ünïcode</title>", {"Ærø Ünïcode", std::nullopt}},
        {"<title></title><desc></desc>", {"\u2014", std::nullopt}},
        {"<title> \t </title><desc> \n </desc>", {"\u2014", std::nullopt}},
        {"<desc>only a description</desc>", {"\u2014", "only a description"}},
        {"<title><![CDATA[Film & <Nacht>]]></title><desc><![CDATA[Ein \"Film\"]]></desc>",
         {"Film & <Nacht>", "Ein \"Film\""}},
        {"<title>Teil <![CDATA[eins]]> und zwei</title>", {"Teil eins und zwei", std::nullopt}},
        {"<title>Outer <b>bold</b> end</title>", {"Outer bold end", std::nullopt}},
        {"<title>A</title><title>B</title><desc>C</desc><desc>D</desc>", {"A", "C"}},
        {"<title>A\r\n\r\n\r\nB</title>", {"A\n\nB", std::nullopt}},
        {"<!-- note --><title>T<!-- x -->itle</title>", {"Title", std::nullopt}},
    };
    for (const auto& [inner, expected] : cases) {
        Parsed run = parse(tv(programme("c", kStart, kStop, inner)));
        ASSERT_TRUE(run.ok) << inner;
        ASSERT_EQ(run.events.size(), 1u) << inner;
        EXPECT_EQ(run.events[0].title, expected.first) << inner;
        EXPECT_EQ(run.events[0].desc, expected.second) << inner;
    }
    // A programme without any title element gets the dash as well, in the normalized title too.
    Parsed dash = parse(tv(programme("c", kStart, kStop, "")));
    ASSERT_EQ(dash.events.size(), 1u);
    EXPECT_EQ(dash.events[0].titleNorm, "\u2014");
}

TEST(XMLTVParser, DropsUnusableProgrammes) {
    const std::string cases[] = {
        "<programme start=\"" + kStart + "\" stop=\"" + kStart + "\" channel=\"c\"/>", // start equals stop
        "<programme start=\"" + kStop + "\" stop=\"" + kStart + "\" channel=\"c\"/>", // ends before it starts
        "<programme start=\"19700101000000 +0000\" stop=\"" + kStop + "\" channel=\"c\"/>",
        "<programme start=\"yesterday\" stop=\"" + kStop + "\" channel=\"c\"/>",
        "<programme start=\"" + kStart + "\" stop=\"later\" channel=\"c\"/>",
        "<programme start=\"" + kStart + "\" channel=\"c\"/>",                            // no stop
        "<programme stop=\"" + kStop + "\" channel=\"c\"/>",                              // no start
        "<programme start=\"" + kStart + "\" stop=\"" + kStop + "\"/>",                   // no channel
        "<programme start=\"" + kStart + "\" stop=\"" + kStop + "\" channel=\"other\"/>", // filtered
        "<programme start=\"" + kStart + "\" stop=\"" + kStop + "\" channel=\"C\"/>",     // ids are exact
    };
    for (const std::string& element : cases) {
        // The filter admits "c", so the rows with that channel can be dropped only for their
        // times. The last two rows test the filter itself, and "C" shows that it minds the case.
        Parsed run = parse(tv(element), std::unordered_set<std::string>{"c"});
        EXPECT_TRUE(run.ok) << element;
        EXPECT_TRUE(run.events.empty()) << element;
        // With nothing to hand over, the callback is not called with an empty batch either.
        EXPECT_TRUE(run.batches.empty()) << element;
    }
}

TEST(XMLTVParser, KeepsEveryChannelWithoutFilter) {
    Parsed run = parse(tv(programme("a", kStart, kStop, "") + programme("b", kStart, kStop, "")));
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_EQ(run.events[1].epgChannelId, "b");
}

TEST(XMLTVParser, HandsOverFullBatchesThenTheRest) {
    std::string body;
    for (int i = 0; i < 12'345; ++i) {
        // Seven channels take turns, which shows that batches are counted over the whole guide and
        // not per channel.
        body += programme("ch" + std::to_string(i % 7), minuteOfMarch(i), minuteOfMarch(i + 1),
                          "<title>P</title>");
    }
    Parsed run = parse(tv(body));
    EXPECT_TRUE(run.ok);
    // 12,345 events make two full batches of 5,000, and the remaining 2,345 follow at the end of
    // the document.
    EXPECT_EQ(run.batches, (std::vector<size_t>{5'000, 5'000, 2'345}));
    EXPECT_EQ(run.events.size(), 12'345u);
}

TEST(XMLTVParser, HandsOverWhatCameBeforeAnError) {
    // The second programme starts when the first stops, so both are valid and only the damage
    // decides what is lost.
    const std::string doc = tv(programme("a", kStart, kStop, "<title>One</title>") +
                               programme("a", kStop, "20240301140000 +0000", "<title>Two</title>"));
    const std::string cases[] = {
        doc.substr(0, doc.find("</tv>")),                         // cut off at the end
        doc.substr(0, doc.find("Two") + 1),                       // cut inside a programme
        doc.substr(0, doc.rfind("<programme")) + "<programme <<", // broken markup
        doc.substr(0, doc.rfind("<programme")) + "&undefined;",
    };
    for (const std::string& broken : cases) {
        Parsed run = parse(broken);
        EXPECT_FALSE(run.ok) << broken;
        // At least one, as the number depends on the damage: where only </tv> is missing, both
        // programmes were complete.
        ASSERT_GE(run.events.size(), 1u) << broken;
        EXPECT_EQ(run.events[0].title, "One");
    }
    // Input with no root element is an error too, not an empty guide.
    EXPECT_FALSE(parse("").ok);
    EXPECT_FALSE(parse("not xml").ok);
}

TEST(XMLTVParser, TakesOffsetlessTimesInTheCurrentZone) {
    ::setenv("TZ", "UTC", 1);
    Parsed run = parse(tv(programme("a", "20240301120000", "20240301130000", "")));
    ASSERT_EQ(run.events.size(), 1u);
    // With the zone set to UTC, 12:00 without an offset is the same instant as kStart.
    EXPECT_EQ(run.events[0].startSec, 1'709'294'400);
}

TEST(XMLTVParser, PassesOnTheCallbacksFailure) {
    // A batch of one is full after the first programme, so the callback throws while there is
    // still input to parse.
    XMLTVParser parser(std::nullopt, 1,
                       [](std::vector<EpgEvent>&&) { throw std::runtime_error("disk full"); });
    std::istringstream input(tv(programme("a", kStart, kStop, "") + programme("b", kStart, kStop, "")));
    // The exception has to leave parse with its type intact. Turned into a false result, a failure
    // to store events would look like a broken guide.
    EXPECT_THROW(parser.parse(input), std::runtime_error);
}

} // namespace
