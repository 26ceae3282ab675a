/*
 * Checks how XtreamClient chooses a catch-up source for each live channel: its own archive, one
 * borrowed from a matching channel in the same list, or none. Raw entries are built by a small
 * factory, and the answers, one slot per input channel, are reduced to stream ids so that a table
 * can state them briefly. Further tests cover reading the archive depth, the data that travels
 * with a borrowed source, and matches made through aliases.
 */
#include "core/lists/naming/ChannelAliases.h"
#include "core/sources/xtream/XtreamClient.h"

#include <gtest/gtest.h>

using namespace ondrel;
using Json = nlohmann::json;

namespace {

XtreamLiveRaw ch(std::string sid, std::string name, bool archive,
                 std::optional<std::string> epg = std::nullopt, int64_t days = -1,
                 std::optional<std::string> grp = std::nullopt, bool adult = false) {
    XtreamLiveRaw r;
    r.sid = std::move(sid);
    r.name = std::move(name);
    r.archive = archive;
    r.epgId = std::move(epg);
    r.archiveDays = days;
    r.grp = std::move(grp);
    r.adult = adult;
    return r;
}

// The stream id of each channel's source, "-" for none.
std::vector<std::string> sids(const std::vector<XtreamLiveRaw>& items) {
    std::vector<std::string> out;
    // With an empty alias table, two channels can be joined only by what the list itself says
    // about them.
    for (const auto& s : XtreamClient::archiveSources(items, ChannelAliases{}))
        out.push_back(s ? s->sid : "-");
    return out;
}

} // namespace

TEST(ArchiveSources, ArchiveDaysOf) {
    // The answer -1 means unknown and also covers 0, fractions and depths above 366. Text is
    // accepted when it is a plain whole number, with blanks or a plus sign around it, so "1e2" is
    // refused while the JSON number 7.0 passes. The twenty-digit number doesn't fit in 64 bits and
    // must be refused rather than wrapped into a small depth.
    const std::pair<const char*, int64_t> cases[] = {
        {R"({"tv_archive_duration":"7"})", 7},
        {R"({"tv_archive_duration":7})", 7},
        {R"({"tv_archive_duration":7.0})", 7},
        {R"({"tv_archive_duration":" 7\t"})", 7},
        {R"({"tv_archive_duration":0})", -1},
        {R"({"tv_archive_duration":367})", -1},
        {R"({"tv_archive_duration":366})", 366},
        {R"({"tv_archive_duration":7.5})", -1},
        {R"({"tv_archive_duration":""})", -1},
        {R"({"tv_archive_duration":null})", -1},
        {R"({})", -1},
        {R"({"tv_archive":1})", -1},
        {R"({"tv_archive_duration":"+3"})", 3},
        {R"({"tv_archive_duration":"1e2"})", -1},
        {R"({"tv_archive_duration":true})", -1},
        {R"({"tv_archive_duration":99999999999999999999})", -1},
    };
    for (const auto& [json, days] : cases)
        EXPECT_EQ(XtreamClient::archiveDaysOf(Json::parse(json)), days) << json;
}

// Having an archive doesn't settle the choice. Arte HEVC gives way to the plain Arte after it, so
// both channels answer 2, and ZDF HD takes the earlier ZDF. A less preferred copy such as Arte 4K
// still lends when nothing better exists. Adult channels neither lend nor borrow, whether marked
// by the flag or by their group.
TEST(ArchiveSources, Choices) {
    struct Case {
        const char* name;
        std::vector<XtreamLiveRaw> items;
        std::vector<std::string> expected;
    };
    // A shared guide id isn't enough to match: the names must also have a telling word in common
    // and agree in their numbers. Arte HD and Arte match, Sport 1 and Sport 2 don't, and neither
    // do RTL and RTL 2. Without guide ids the name key decides, and it includes the region, so DE:
    // Arte lends nothing to FR: Arte.
    const Case cases[] = {
        {"empty list", {}, {}},
        {"own catch-up kept", {ch("1", "Arte", true)}, {"1"}},
        {"no catch-up anywhere", {ch("1", "Arte", false)}, {"-"}},
        {"borrow by guide id with a common word",
         {ch("1", "Arte HD", true, "arte.fr", 7), ch("2", "Arte", false, "arte.fr")},
         {"1", "1"}},
        {"generic words and bare digits never match",
         {ch("1", "Sport 1", false, "s.de"), ch("2", "Sport 2", true, "s.de")},
         {"-", "2"}},
        {"a number on one side only never matches",
         {ch("1", "RTL", false, "rtl.de"), ch("2", "RTL 2", true, "rtl.de")},
         {"-", "2"}},
        {"same numbers match",
         {ch("1", "Kanal 7", true, "k7"), ch("2", "Kanal 7 HD", false, "k7")},
         {"1", "1"}},
        {"transcoded copy takes the plain copy under its guide id, wherever it stands",
         {ch("1", "Arte HEVC", true, "arte"), ch("2", "Arte", true, "arte")},
         {"2", "2"}},
        {"transcoded copy without a plain sibling keeps its own",
         {ch("1", "Arte HEVC", true, "arte")},
         {"1"}},
        {"later copy with catch-up takes the earlier matching copy",
         {ch("1", "ZDF", true, "zdf"), ch("2", "ZDF HD", true, "zdf")},
         {"1", "1"}},
        {"borrow by name key without guide id",
         {ch("1", "DE: Arte HD", true), ch("2", "DE: Arte", false)},
         {"1", "1"}},
        {"name keys of different regions stay apart",
         {ch("1", "DE: Arte", true), ch("2", "FR: Arte", false)},
         {"1", "-"}},
        {"adult channel without catch-up never borrows",
         {ch("1", "Xy", true, "x"), ch("2", "Xy", false, "x", -1, std::nullopt, true)},
         {"1", "-"}},
        {"adult copy is never chosen",
         {ch("1", "Xy", true, "x", 3, std::nullopt, true), ch("2", "Xy", false, "x")},
         {"1", "-"}},
        {"adult group counts as adult",
         {ch("1", "Xy", true, "x", 3, std::string("XXX Adult")), ch("2", "Xy", false, "x")},
         {"1", "-"}},
        {"plain sources serve when no preferred one exists",
         {ch("1", "Arte 4K", true, "arte"), ch("2", "Arte", false, "arte")},
         {"1", "1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sids(c.items), c.expected) << c.name;
}

TEST(ArchiveSources, BorrowedSourceCarriesTheOthersGuideAndDays) {
    // The second channel has no archive and the third has one of unknown depth. Both must receive
    // the first channel's stream id, guide id and 7 days together, since a depth or guide taken
    // from another channel wouldn't describe the borrowed stream.
    const auto sources = XtreamClient::archiveSources({ch("1", "Arte HD", true, "arte.fr", 7),
                                                       ch("2", "Arte", false, "arte.fr"),
                                                       ch("3", "Arte FHD", true, "arte.fr")},
                                                      ChannelAliases{});
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[1], (XtreamArchiveSource{"1", "arte.fr", 7}));
    EXPECT_EQ(sources[2], (XtreamArchiveSource{"1", "arte.fr", 7}));
    // Unknown guide id and depth don't cost a channel its own source: they are passed on as
    // unknown.
    const auto unusable =
        XtreamClient::archiveSources({ch("9", "Arte", true, std::nullopt, -1)}, ChannelAliases{});
    EXPECT_EQ(unusable[0], (XtreamArchiveSource{"9", std::nullopt, -1}));
}

TEST(ArchiveSources, AliasKeyJoinsDifferentNames) {
    const auto aliases = ChannelAliases::parse(
        R"({"girdiler":[{"a":{"key":"Das Erste"},"b":{"key":"ARD"},"kapsam":["arsiv"]}]})");
    // Checked first so that an alias text yielding no entry shows up here and not as a failed
    // match further down.
    ASSERT_EQ(aliases.count(), 1u);
    const std::vector<XtreamLiveRaw> items = {ch("1", "Das Erste", true), ch("2", "ARD", false)};
    const auto sources = XtreamClient::archiveSources(items, aliases);
    ASSERT_TRUE(sources[1]);
    EXPECT_EQ(sources[1]->sid, "1");
    // The counter-check: sids uses an empty alias table, and the same two channels stay apart. The
    // match above therefore comes from the alias alone.
    EXPECT_EQ(sids(items), (std::vector<std::string>{"1", "-"}));
}
