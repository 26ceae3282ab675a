#include "tools/demo/DemoCopies.h"

#include "core/lists/index/LI.h"
#include "core/net/Http.h"
#include "core/session/copies/VariantIndex.h"
#include "core/sources/m3u/M3UParser.h"
#include "core/sources/xtream/XtreamCatalog.h"
#include "tests/e2e/DemoStandInStreams.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoM3u.h"
#include "tools/demo/DemoServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ondrel::test {
namespace {

// A channel of the default catalog and its copy: the same programme under another name in
// another group of the same country, each with a stream of its own.
constexpr int64_t kFirstId = 1104;
constexpr const char* kFirstName = "Das Erste FHD";
constexpr const char* kFirstGroup = "DE | SPORT";
constexpr int64_t kCopyId = 1114;
constexpr const char* kCopyName = "DE - Das Erste SD";
constexpr const char* kCopyGroup = "DE | Dritte Programme";

class DemoCopiesTest : public ::testing::Test {
protected:
    // The folder is declared further down, yet members are initialised before this body runs, so
    // its path can be used here.
    DemoCopiesTest() { writeStandInLoops(folder.path()); }

    std::string body(const std::string& url) const {
        net::HttpRequest request;
        request.url = url;
        return http.fetch(request).body;
    }

    // The copies as the player reads its channels: the named pair shares the variant key, the
    // copies index offers each for the other, and each stream plays on its own address.
    void expectCopies(const std::vector<Channel>& channels) const {
        // A missing channel throws, which fails the test at once and keeps the checks below from
        // running on nothing.
        const auto named = [&](const char* name) {
            const auto it = std::find_if(channels.begin(), channels.end(),
                                         [&](const Channel& c) { return c.name == name; });
            if (it == channels.end()) throw std::runtime_error(std::string("no channel ") + name);
            return *it;
        };
        const Channel first = named(kFirstName);
        const Channel copy = named(kCopyName);
        EXPECT_EQ(first.grp, kFirstGroup);
        EXPECT_EQ(copy.grp, kCopyGroup);
        EXPECT_EQ(LI::variantKey(first), LI::variantKey(copy));
        // Two empty keys would also be equal, so equality alone proves no match.
        EXPECT_FALSE(LI::variantKey(first).empty());

        const VariantIndex index(channels);
        const auto holds = [](const std::vector<Channel>& list, const Channel& wanted) {
            return std::any_of(list.begin(), list.end(), [&](const Channel& c) { return c.id == wanted.id; });
        };
        EXPECT_TRUE(holds(index.duplicates(first), copy));
        EXPECT_TRUE(holds(index.duplicates(copy), first));

        EXPECT_NE(first.streamUrl, copy.streamUrl);
        // The slash and the dot enclose the whole id: "/1104." is not found in an address with
        // "/11040.".
        EXPECT_NE(first.streamUrl.find("/" + std::to_string(kFirstId) + "."), std::string::npos)
            << first.streamUrl;
        EXPECT_NE(copy.streamUrl.find("/" + std::to_string(kCopyId) + "."), std::string::npos)
            << copy.streamUrl;
        for (const auto& [c, id] : {std::pair{first, kFirstId}, std::pair{copy, kCopyId}}) {
            net::HttpRequest request;
            request.url = c.streamUrl;
            // A live stream has no end of its own, so the read is limited. The limit must still
            // reach the first segment path of a playlist, which is searched for below.
            request.maxBytes = 200;
            const net::HttpResponse answer = http.fetch(request);
            EXPECT_EQ(answer.status, 200) << c.streamUrl;
            const std::string type = answer.headers.get("Content-Type").value_or("");
            if (type == "application/vnd.apple.mpegurl") {
                // A live playlist whose segments are the stream's own.
                EXPECT_NE(answer.body.find("/" + std::to_string(id) + "/"), std::string::npos) << answer.body;
            } else {
                EXPECT_EQ(type, "video/mp2t") << c.streamUrl;
                EXPECT_GE(answer.body.size(), 40u) << c.streamUrl;
            }
        }
    }

    TempDir folder;
    const net::HttpClient http;
};

TEST_F(DemoCopiesTest, TheM3uPlaylistListsDasErsteTwiceAsCopies) {
    // The services must live until expectCopies returns, because it fetches the stream addresses
    // they serve.
    demo::DemoServices services({.mediaFolder = folder.path()});
    const M3UCatalog parsed = M3UParser::parseAll(body(services.m3u().playlistUrl()), 1, true);
    ASSERT_TRUE(parsed.valid);
    expectCopies(parsed.channels);
}

TEST_F(DemoCopiesTest, TheXtreamAccountListsDasErsteTwiceAsCopies) {
    demo::DemoServices services({.mediaFolder = folder.path()});
    // The address ends with an open action parameter, so that each request only appends its
    // action's name.
    const std::string api = services.xtream().baseUrl() +
                            "/player_api.php?username=" + demo::DemoXtream::kUsername +
                            "&password=" + demo::DemoXtream::kPassword + "&action=";
    // The categories are read first because each stream entry is interpreted with them.
    const XtreamCategoryIndex categories = XtreamCatalog::categories(body(api + "get_live_categories"));
    const nlohmann::json streams = nlohmann::json::parse(body(api + "get_live_streams"));
    // Entries that liveItem rejects are left out, but n goes on counting them: if entry 1 is
    // dropped, the next one is still passed as 2.
    std::vector<XtreamLiveRaw> items;
    for (size_t n = 0; n < streams.size(); ++n)
        if (auto item = XtreamCatalog::liveItem(streams[n], static_cast<int64_t>(n), categories))
            items.push_back(std::move(item->raw));
    const XtreamServer server{services.xtream().baseUrl(), demo::DemoXtream::kUsername,
                              demo::DemoXtream::kPassword};
    expectCopies(XtreamCatalog::liveChannels(server, 1, std::move(items), ChannelAliases{}));
}

TEST(DemoCopySetsTest, EveryAnnouncedSetIsASetOfCopiesForThePlayer) {
    const demo::DemoCatalog catalog = demo::DemoCatalog::generate();
    // The server address is only text for building stream addresses; nothing is fetched in this
    // test.
    const M3UCatalog parsed =
        M3UParser::parseAll(demo::DemoM3u::playlist(catalog, "http://127.0.0.1:9"), 1, true);
    // The stream id is the link between the generator's channels and the parsed ones, whose own
    // ids are different values.
    std::map<int64_t, Channel> byStream;
    for (const Channel& c : parsed.channels) {
        const size_t slash = c.streamUrl.rfind('/');
        // The number is read up to the first character that is not a digit, so a last path part
        // starting "1104." gives 1104.
        byStream[std::stoll(c.streamUrl.substr(slash + 1))] = c;
    }
    const VariantIndex index(parsed.channels);
    const auto sets = demo::copySets(catalog);
    ASSERT_FALSE(sets.empty());
    bool named = false;
    for (const auto& set : sets) {
        ASSERT_GE(set.size(), 2u);
        // The flag stays set once the pair is found. The order counts: the original comes first,
        // its copy second.
        named |= set.size() == 2 && set[0]->streamId == kFirstId && set[1]->streamId == kCopyId;
        for (const demo::DemoChannel* member : set) {
            const std::vector<Channel> copies = index.duplicates(byStream.at(member->streamId));
            // Every member is checked against every other in both directions, so a set of three
            // makes six checks.
            for (const demo::DemoChannel* other : set) {
                if (other == member) continue;
                const std::string& id = byStream.at(other->streamId).id;
                EXPECT_TRUE(
                    std::any_of(copies.begin(), copies.end(), [&](const Channel& c) { return c.id == id; }))
                    << member->name << " / " << other->name;
            }
        }
    }
    EXPECT_TRUE(named) << "no set of " << kFirstName << " and " << kCopyName;
}

} // namespace
} // namespace ondrel::test
