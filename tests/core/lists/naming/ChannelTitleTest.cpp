/*
 * Checks how a raw channel name becomes the title shown to the user. Tidying removes numbers and
 * ornaments around the text; the fuller rule also removes a region code or prefix when it agrees
 * with the one the caller passes in. The display function puts a group and a switch on top of
 * that. Through all of it a name is left as it was when cutting would leave no text.
 */
#include "core/lists/naming/ChannelTitle.h"

#include "core/lists/groups/TvGroupLabels.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {
// Lets the case tables use nullptr for an absent code, since building a std::string from a null
// pointer is undefined.
std::optional<std::string> opt(const char* s) {
    return s ? std::optional<std::string>(s) : std::nullopt;
}
} // namespace

TEST(ChannelTitle, TidyTitle) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A leading number goes when it has three digits and a mark after it, as in "101 |" or "123)".
    // Names such as "---" or "DE |" stay whole because no title would remain.
    const Case cases[] = {
        {"101 | Sport Info", "Sport Info"},
        {"** Kino", "Kino"},
        {"DE |", "DE |"},
        {"|ABC|", "|ABC|"},
        {"---", "---"},
        {"", ""},
        {"Eurosport Nachrichten =", "Eurosport Nachrichten"},
        {"  Eurosport Nachrichten  ", "Eurosport Nachrichten"},
        {"\xE0\xA5\xA4 Kanal", "Kanal"}, // Devanagari danda
        {". : * Kanal", "Kanal"},
        {".. (Kanal)", "(Kanal)"},
        {". , Kanal", ". , Kanal"}, // the run is followed by another mark
        {"123) Sport", "Sport"},
        {"12 | Sport", "12 | Sport"}, // two digits are no channel number
        {"Sport -", "Sport"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupDecor::tidyTitle(c.in), c.out) << c.in;
}

TEST(ChannelTitle, ChannelTitleWithCode) {
    struct Case {
        const char* name;
        const char* code;
        const char* prefix;
        const char* out;
    };
    // The code must agree with the caller's, with pairs such as UK and GB or AR and ARB treated as
    // the same. Repeated prefixes are cut at most three times, so four "DE:" leave one. At the end
    // of a name "(de)" matches in either case, but after a dash the code must be in capitals.
    const Case cases[] = {
        {"DE: Das Erste", "DE", nullptr, "Das Erste"},
        {"DE: Das Erste", "FR", nullptr, "DE: Das Erste"},
        {"UK: BBC One", "GB", nullptr, "BBC One"},
        {"GB: BBC One", "UK", nullptr, "BBC One"},
        {"AR: Al Jazeera", "ARB", nullptr, "Al Jazeera"},
        {"EN: News", "ENG", nullptr, "News"},
        {"VIP: Sport", nullptr, "VIP", "Sport"},
        {"DE: DE: DE: DE: X", "DE", nullptr, "DE: X"},
        {"DE:-- Das Erste", "DE", nullptr, "Das Erste"},
        {"Das Erste (DE)", "DE", nullptr, "Das Erste"},
        {"Das Erste - DE", "DE", nullptr, "Das Erste"},
        {"Das Erste | DE", "DE", nullptr, "Das Erste"},
        {"Das Erste (de)", "DE", nullptr, "Das Erste"},
        {"Das Erste - de", "DE", nullptr, "Das Erste - de"},
        {"DE:", "DE", nullptr, "DE:"},
        {"101 | Sport Info", nullptr, nullptr, "Sport Info"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupDecor::channelTitle(c.name, opt(c.code), opt(c.prefix)), c.out) << c.name;
}

TEST(ChannelTitle, BracketWordMustAgreeAndLeaveText) {
    // The bracket holds a country name, not a code, and goes only if that country agrees with the
    // code and some text follows it.
    EXPECT_EQ(GroupDecor::channelTitle("[Deutschland]", std::string("DE"), std::nullopt), "[Deutschland]");
    EXPECT_EQ(GroupDecor::channelTitle("[Deutschland] Das Erste", std::string("DE"), std::nullopt),
              "Das Erste");
    EXPECT_EQ(GroupDecor::channelTitle("[Deutschland] Das Erste", std::string("FR"), std::nullopt),
              "[Deutschland] Das Erste");
}

TEST(ChannelTitle, PrefixSplitterAgrees) {
    // The title rule relies on the prefix recogniser splitting one code off.
    auto p = TvGroupLabels::parsePrefix(std::string_view("DE: Das Erste"));
    // The value is dereferenced next, so the test has to stop here when nothing was split off.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->first, "DE");
}

TEST(ChannelTitle, MaybeTrail) {
    struct Case {
        const char16_t* in;
        bool out;
    };
    // A bracket or dash near the end is enough for true, even in "Sky Sport-1", where no letters
    // follow the dash. A true answer therefore does not mean that something will be cut.
    const Case cases[] = {
        {u"AB", false},      {u"Sky Sport]", true}, {u"Sky Sport-1", true}, {u"Sky Sports Premier", false},
        {u"Das (DE)", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupDecor::titleParts::maybeTrail(c.in), c.out);
    EXPECT_TRUE(GroupDecor::titleParts::isAsciiDigitG(u'\u0663')); // Arabic-Indic three
    // Half of a surrogate pair is no character of its own and must simply answer false.
    EXPECT_FALSE(GroupDecor::titleParts::isAsciiDigitG(u'\xD800'));
}

TEST(ChannelTitle, DisplayName) {
    // The callback answers "DE" whatever group it gets, so the two calls below differ in the
    // switch alone: true cuts the prefix, false keeps it.
    const auto code = [](const std::string&) { return std::optional<std::string>("DE"); };
    EXPECT_EQ(ChannelDisplay::name("DE: Das Erste", std::string("Deutsch"), true, code), "Das Erste");
    EXPECT_EQ(ChannelDisplay::name("DE: Das Erste", std::string("Deutsch"), false, code), "DE: Das Erste");
    // With neither group nor callback there is no code to agree with, yet the leading number still
    // goes.
    EXPECT_EQ(ChannelDisplay::name("101 | Sport", std::nullopt, true), "Sport");
}
