#include "core/sources/panel/PanelClient.h"

#include "core/net/Http.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

using nlohmann::json;

const DeviceIdentity kDevice{"12:AB:CD:EF:01:23", "4711"};

std::vector<PanelList> parse(const std::string& text) {
    return PanelClient::parseLists(json::parse(text));
}

PanelList m3u(std::string name, std::string url, bool isDefault = false) {
    return {.name = std::move(name), .type = "M3U", .url = std::move(url), .isDefault = isDefault};
}
PanelList xtream(std::string name, std::string url, std::string user, std::string pass,
                 bool isDefault = false) {
    return {std::move(name), "XTREAM", std::move(url), std::move(user), std::move(pass), isDefault};
}

TEST(PanelClientParse, ReadsTheAnswerObject) {
    struct Case {
        const char* what;
        const char* answer;
        std::vector<PanelList> lists;
    };
    const Case cases[] = {
        {"an empty playlists array falls back to the source",
         R"({"playlists": [], "source": {"type": "M3U", "m3uUrl": "http://h/a.m3u"}})",
         {m3u("Standard", "http://h/a.m3u", true)}},
        {"playlists with only invalid entries give none and leave the source alone",
         R"({"playlists": [1, {"url": "  "}], "source": {"type": "M3U", "m3uUrl": "http://h/a.m3u"}})",
         {}},
        {"an M3U source with an Xtream download link becomes an Xtream list",
         R"({"source": {"type": "M3U", "m3uUrl": "http://h:8080/get.php?username=u&password=p&type=m3u"}})",
         {xtream("Standard", "http://h:8080", "u", "p", true)}},
        {"an M3U source with a blank address gives none",
         R"({"source": {"type": "M3U", "m3uUrl": " \n "}})",
         {}},
        {"an Xtream source is taken unvalidated, missing keys empty",
         R"({"source": {"type": "XTREAM", "xtream": {"host": "http://x", "username": 7}}})",
         {xtream("Standard", "http://x", "7", "", true)}},
        {"an Xtream source without its object gives none",
         R"({"source": {"type": "XTREAM", "xtream": "http://x"}})",
         {}},
        {"the source type is compared exactly",
         R"({"source": {"type": "m3u", "m3uUrl": "http://h/a.m3u"}})",
         {}},
        {"a source that is not an object gives none", R"({"source": "http://h/a.m3u"})", {}},
        {"nothing known gives none", R"({"lists": []})", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.answer), c.lists) << c.what;
}

TEST(PanelClientParse, NamesAndDefaultsOfPlaylistEntries) {
    struct Case {
        const char* what;
        const char* playlists;
        std::vector<PanelList> lists;
    };
    const Case cases[] = {
        {"skipped entries still count for the numbering",
         R"([{"name": "A", "url": "http://h/1"}, {"name": "B"}, {"url": "http://h/3"}, "x", {"name": " ", "url": "http://h/5"}])",
         {m3u("A", "http://h/1", true), m3u("Liste 3", "http://h/3"), m3u("Liste 5", "http://h/5")}},
        {"only the first of several defaults keeps the mark",
         R"([{"url": "http://h/a", "isDefault": true}, {"url": "http://h/b", "isDefault": true}, {"url": "http://h/c", "isDefault": true}])",
         {m3u("Liste 1", "http://h/a", true), m3u("Liste 2", "http://h/b"), m3u("Liste 3", "http://h/c")}},
        {"the numbers 0 and 1 are flags, other values are not",
         R"([{"url": "http://h/a", "isDefault": 0}, {"url": "http://h/b", "isDefault": "true"}, {"url": "http://h/c", "isDefault": 1}])",
         {m3u("Liste 1", "http://h/a"), m3u("Liste 2", "http://h/b"), m3u("Liste 3", "http://h/c", true)}},
        {"with no mark the first entry is the default",
         R"([{"url": "http://h/a", "isDefault": false}, {"url": "http://h/b", "isDefault": 2}])",
         {m3u("Liste 1", "http://h/a", true), m3u("Liste 2", "http://h/b")}},
        {"names are kept as delivered, addresses trimmed",
         R"([{"url": " http://h/a ", "name": " Sport "}, {"url": "https://h/b", "name": "Ünlü"}, {"url": "\n\thttp://h/c\r\n"}])",
         {m3u(" Sport ", "http://h/a", true), m3u("Ünlü", "https://h/b"), m3u("Liste 3", "http://h/c")}},
        {"names lose their control characters",
         R"([{"url": "http://h/a", "name": "A\u0000B\u001bC\u0007D"}, {"url": "http://h/b", "name": "\u202eevil\u202c.m3u"},
             {"url": "http://h/c", "name": "x\u0085y\u009bz"}, {"url": "http://h/d", "name": "\u0000\u001b"},
             {"url": "http://h/e", "name": "Sport\tHD"}])",
         {m3u("ABCD", "http://h/a", true), m3u("evil.m3u", "http://h/b"), m3u("x yz", "http://h/c"),
          m3u("Liste 4", "http://h/d"), m3u("Sport HD", "http://h/e")}},
        {"a name that is no JSON string is no name",
         R"([{"url": "http://h/a", "name": 12}, {"url": "http://h/b", "name": null}, {"url": "http://h/c", "name": true}, {"url": "http://h/d", "name": {"x": 1}}, {"url": "http://h/e", "name": ["n"]}])",
         {m3u("Liste 1", "http://h/a", true), m3u("Liste 2", "http://h/b"), m3u("Liste 3", "http://h/c"),
          m3u("Liste 4", "http://h/d"), m3u("Liste 5", "http://h/e")}},
        {"an address that is no JSON string is no address",
         R"([{"url": 42}, {"url": null}, {"url": {"x": 1}}, {"url": ["http://h/a"]}, {"url": "http://h/5"}])",
         {m3u("Liste 5", "http://h/5", true)}},
        {"only web addresses are lists",
         R"([{"url": "file:///etc/passwd"}, {"url": "ftp://h/a.m3u"}, {"url": "a"}, {"url": "ftp://h/get.php?username=u&password=p"}, {"url": "HTTPS://h/b"}])",
         {m3u("Liste 5", "HTTPS://h/b", true)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelClient::fromPlaylists(json::parse(c.playlists)), c.lists) << c.what;

    const auto named = PanelClient::fromPlaylists(json::parse(R"([{"url": "http://h/a"}])"),
                                                  [](int p) { return "List #" + std::to_string(p); });
    EXPECT_EQ(named, (std::vector<PanelList>{m3u("List #1", "http://h/a", true)}));
    EXPECT_TRUE(PanelClient::fromPlaylists(json::object()).empty());
}

TEST(PanelClientParse, LongNamesAreCutAtACharacterBoundary) {
    // 1,023 ASCII bytes and then a two-byte letter that would cross the bound.
    const std::string name = std::string(1023, 'n') + "\xc3\xbc" + std::string(50, 'x');
    json playlists = json::array({{{"url", "http://h/a"}, {"name", name}}});
    const auto lists = PanelClient::fromPlaylists(playlists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].name, std::string(1023, 'n'));
    const std::string exact(PanelClient::kMaxNameBytes, 'e');
    playlists[0]["name"] = exact + "more";
    EXPECT_EQ(PanelClient::fromPlaylists(playlists)[0].name, exact);
}

TEST(PanelClientParse, MoreThanAThousandListsIsAnInvalidAnswer) {
    json playlists = json::array();
    for (size_t i = 0; i < PanelClient::kMaxLists; ++i)
        playlists.push_back({{"url", "http://h/" + std::to_string(i)}});
    EXPECT_EQ(PanelClient::parseLists({{"playlists", playlists}}).size(), PanelClient::kMaxLists);
    playlists.push_back({{"url", "http://h/last"}});
    EXPECT_THROW(PanelClient::parseLists({{"playlists", playlists}}), PanelError);
}

TEST(PanelClientParse, SourceAddressesAreStrictToo) {
    EXPECT_TRUE(parse(R"({"source": {"type": "M3U", "m3uUrl": 7}})").empty());
    EXPECT_TRUE(parse(R"({"source": {"type": "M3U", "m3uUrl": "file:///etc/passwd"}})").empty());
    EXPECT_TRUE(
        parse(R"({"source": {"type": "XTREAM", "xtream": {"host": null, "username": "u"}}})").empty());
    EXPECT_TRUE(parse(R"({"source": {"type": "XTREAM", "xtream": {"host": "ftp://x"}}})").empty());
    // Addresses of the source are trimmed like those of the playlists.
    EXPECT_EQ(parse(R"({"source": {"type": "M3U", "m3uUrl": " http://h/a.m3u\n"}})"),
              (std::vector<PanelList>{m3u("Standard", "http://h/a.m3u", true)}));
    EXPECT_EQ(parse(R"({"source": {"type": "XTREAM", "xtream": {"host": " http://x "}}})"),
              (std::vector<PanelList>{xtream("Standard", "http://x", "", "", true)}));
}

TEST(PanelClientParse, XtreamDownloadLinks) {
    using Link = PanelClient::XtreamLink;
    struct Case {
        const char* url;
        std::optional<Link> link;
    };
    const Case cases[] = {
        {"http://host.tv:8080/get.php?username=u1&password=p1&type=m3u_plus",
         Link{"http://host.tv:8080", "u1", "p1"}},
        {"http://host.tv:8080/get.php?username=u1&type=m3u_plus", std::nullopt},
        {"https://host.tv/GET.PHP?username=u&password=p", Link{"https://host.tv", "u", "p"}},
        {"  http://host.tv/a/b/get.php?password=p&username=u \n", Link{"http://host.tv", "u", "p"}},
        {"http://host.tv/get.php?username=&password=", Link{"http://host.tv", "", ""}},
        {"http://host.tv/get.php?username=a%40b&password=p%2Bq+r", Link{"http://host.tv", "a@b", "p+q+r"}},
        {"http://host.tv/get.php?username=a&username=b&password=p", Link{"http://host.tv", "b", "p"}},
        {"http://host.tv/get.php?username&password=p", std::nullopt},
        {"http://host.tv/get.php?Username=u&password=p", std::nullopt},
        {"http://me:secret@host.tv:80/get.php?username=u&password=p", Link{"http://host.tv:80", "u", "p"}},
        {"http://host.tv/get.php#username=u&password=p", std::nullopt},
        {"http://host.tv/playlist.m3u?username=u&password=p", std::nullopt},
        {"http://host.tv/get.phpx?username=u&password=p", std::nullopt},
        {"/get.php?username=u&password=p", std::nullopt},
        {"http:///get.php?username=u&password=p", std::nullopt},
        {"http://host tv/get.php?username=u&password=p", std::nullopt},
        {"http://host.tv:80a/get.php?username=u&password=p", std::nullopt},
        {"http://host.tv/get.php?username=%zz&password=p", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelClient::parseXtreamGetPhp(c.url), c.link) << c.url;
}

TEST(PanelClientParse, Messages) {
    const auto messages = PanelClient::parseMessages(json::parse(R"({"messages": [
        {"id": 7, "title": "   ", "body": "Hallo", "imageUrl": "", "from": "\t", "webUrl": "http://w"},
        {"title": " T "}
    ]})"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              (PanelMessage{"7", std::nullopt, "Hallo", std::nullopt, std::nullopt, "http://w"}));
    EXPECT_EQ(messages[1], (PanelMessage{"", " T "}));
    // Other plain values are read as their text, as panel fields are; null and nested values are no text.
    EXPECT_EQ(PanelClient::parseMessages(json::parse(R"({"messages": [
        {"id": "n", "title": 2026, "body": true, "imageUrl": null, "from": [1], "webUrl": {"a": 1}}
    ]})")),
              (std::vector<PanelMessage>{{"n", "2026", "true"}}));
    EXPECT_TRUE(PanelClient::parseMessages(json::parse(R"({"messages": [{"id": 1}, 2]})")).empty());
    EXPECT_TRUE(PanelClient::parseMessages(json::parse(R"({"messages": {"id": 1}})")).empty());
}

TEST(PanelClientParse, SupportPolls) {
    using P = SupportPoll;
    struct Case {
        const char* what;
        const char* answer;
        SupportPoll poll;
    };
    const Case cases[] = {
        {"a request wins over an active session",
         R"({"request": {"id": "r1", "origin": "device", "by": "Ana"}, "active": {"id": "a1"}})",
         {P::Request{"r1", "device", "Ana"}}},
        {"an unknown origin reads as helper, a non-text agent as empty",
         R"({"request": {"id": 5, "origin": "other", "by": 3}})",
         {P::Request{"5", "helper", ""}}},
        {"a request with an empty id is passed over",
         R"({"request": {"id": ""}, "ended": "bye"})",
         {P::Ended{"bye"}}},
        {"active takes the top-level operations",
         R"({"active": {"id": "a1"}, "ops": [{"seq": 1, "type": "fav.add", "payload": {"list": 3}},
             {"seq": "2", "type": "x"}, {"seq": 3, "type": "pin.reset", "payload": 4}, {"type": "y"}, {"seq": 4.0, "type": "z"}]})",
         {P::Active{"a1", {{1, "fav.add"}, {3, "pin.reset"}, {4, "z"}}}}},
        {"operations inside the active object are not looked at",
         R"({"active": {"id": "a1", "ops": [{"seq": 1, "type": "fav.add"}]}})",
         {P::Active{"a1", {}}}},
        {"one element that is not an object spoils the operations",
         R"({"active": {"id": "a1"}, "ops": [{"seq": 1, "type": "fav.add"}, 7]})",
         {P::Active{"a1", {}}}},
        {"an active session with an empty id and a null end is nothing",
         R"({"active": {"id": ""}, "ended": null})",
         {P::None{}}},
        {"an end that is not a text is written as text", R"({"ended": true})", {P::Ended{"true"}}},
        {"nothing at all", R"({})", {P::None{}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelClient::parsePoll(json::parse(c.answer)), c.poll) << c.what;

    const auto poll = PanelClient::parsePoll(
        json::parse(R"({"active": {"id": "a"}, "ops": [{"seq": 1, "type": "t", "payload": 4}]})"));
    EXPECT_EQ(std::get<P::Active>(poll.value).ops.at(0).payload, json::object());
}

class PanelClientRequests : public ::testing::Test {
protected:
    PanelClient client() const { return PanelClient(server.url(""), kDevice); }
    json lastBody(const std::string& path) const { return json::parse(server.lastRequest(path)->body); }

    HttpTestServer server;
};

TEST_F(PanelClientRequests, AsksForThePlaylistsWithAJsonPostOfTheIdentity) {
    server.route("POST", "/api/app/playlists", [](const RecordedRequest&) {
        return TestResponse::text(R"({"playlists": [{"url": "http://h/a"}]})");
    });
    const auto lists = PanelClient(server.url("/"), kDevice).fetchLists(); // a trailing slash is dropped
    EXPECT_EQ(lists, (std::vector<PanelList>{m3u("Liste 1", "http://h/a", true)}));
    const auto request = server.lastRequest("/api/app/playlists");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->header("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(request->body), (json{{"mac", kDevice.mac}, {"key", kDevice.key}}));
}

TEST_F(PanelClientRequests, AnAnswerWithoutPlaylistsIsNoFailure) {
    server.route("POST", "/api/app/playlists",
                 [](const RecordedRequest&) { return TestResponse::text("{}"); });
    EXPECT_TRUE(client().fetchLists().empty());
}

TEST_F(PanelClientRequests, FailuresAreErrorsNeverEmptyAnswers) {
    struct Case {
        const char* what;
        TestResponse response;
        const char* text;
    };
    const Case cases[] = {
        {"a server error", TestResponse::text(R"({"playlists": []})", 503), "HTTP 503"},
        {"a refusal", TestResponse::text("", 404), "HTTP 404"},
        {"not JSON", TestResponse::text("<html>"), "Invalid response"},
        {"a JSON array", TestResponse::text("[]"), "Invalid response"},
        {"an empty body", TestResponse::text(""), "Invalid response"},
    };
    for (const Case& c : cases) {
        server.route("POST", "/api/app/playlists", [&](const RecordedRequest&) { return c.response; });
        try {
            client().fetchLists();
            ADD_FAILURE() << c.what;
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.text) << c.what;
        }
    }
}

TEST_F(PanelClientRequests, AnUnreachableOrMissingServiceIsAnErrorAndNothingIsSent) {
    std::string closedBase;
    {
        HttpTestServer gone;
        closedBase = gone.url("");
    }
    EXPECT_THROW(PanelClient(closedBase, kDevice).fetchLists(), net::HttpError);
    EXPECT_THROW(PanelClient("", kDevice).fetchLists(), PanelError);
    EXPECT_THROW(PanelClient(server.url(""), kDevice, false).fetchLists(), PanelError);

    PanelClient none("", kDevice);
    EXPECT_TRUE(none.fetchMessages().empty());
    EXPECT_FALSE(none.supportPost("poll", json::object()));
    none.reportListStatus({{"u", 1}});
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PanelClientRequests, BaseAddressComesFromThePreferenceElseTheBuild) {
    MemoryPreferences prefs;
    const auto built = PanelClient::configuredBaseUrl(prefs); // absent unless the build names one
    if (built) {
        EXPECT_FALSE(built->empty());
    }
    prefs.set(PanelClient::kBaseUrlKey, std::string(" \n "));
    EXPECT_EQ(PanelClient::configuredBaseUrl(prefs), built); // a blank preference does not count
    prefs.set(PanelClient::kBaseUrlKey, std::string(" http://127.0.0.1:9/ "));
    EXPECT_EQ(PanelClient::configuredBaseUrl(prefs), "http://127.0.0.1:9/");
}

TEST_F(PanelClientRequests, MessagesOnlyFromAGoodAnswer) {
    std::string answer = R"({"messages": [{"id": "1", "title": "Hi"}]})";
    int status = 200;
    server.route("POST", "/api/app/messages",
                 [&](const RecordedRequest&) { return TestResponse::text(answer, status); });
    EXPECT_EQ(client().fetchMessages(), (std::vector<PanelMessage>{{"1", "Hi"}}));
    EXPECT_EQ(lastBody("/api/app/messages"), (json{{"mac", kDevice.mac}, {"key", kDevice.key}}));
    status = 201;
    EXPECT_TRUE(client().fetchMessages().empty());
    status = 200;
    answer = "nonsense";
    EXPECT_TRUE(client().fetchMessages().empty());
}

TEST_F(PanelClientRequests, SupportPostAddsTheIdentityOverTheCallersKeys) {
    server.route("POST", "/api/app/support/x",
                 [](const RecordedRequest&) { return TestResponse::text("[1]", 418); });
    const auto answer = client().supportPost("x", {{"mac", "forged"}, {"a", 1}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, 418);
    EXPECT_EQ(answer->second, json::object());
    EXPECT_EQ(lastBody("/api/app/support/x"), (json{{"mac", kDevice.mac}, {"key", kDevice.key}, {"a", 1}}));
}

TEST_F(PanelClientRequests, SupportCallBodies) {
    server.setFallback([](const RecordedRequest&) { return TestResponse::text(R"({"ended": "x"})"); });
    PanelClient panel = client();
    EXPECT_EQ(panel.supportPoll(std::nullopt, 4), (SupportPoll{SupportPoll::Ended{"x"}}));
    EXPECT_EQ(lastBody("/api/app/support/poll")["id"], nullptr);
    EXPECT_EQ(lastBody("/api/app/support/poll")["since"], 4);
    panel.supportPoll("s1", 0);
    EXPECT_EQ(lastBody("/api/app/support/poll")["id"], "s1");
    EXPECT_EQ(panel.supportAnswer("s1", true), 200);
    EXPECT_EQ(lastBody("/api/app/support/answer")["accept"], true);
    EXPECT_EQ(panel.supportSnapshot("s1", nlohmann::ordered_json{{"v", 1}}), 200);
    EXPECT_EQ(lastBody("/api/app/support/snapshot")["snapshot"], (json{{"v", 1}}));
    panel.supportAck("s1", 3, false, std::nullopt);
    EXPECT_FALSE(lastBody("/api/app/support/ack").contains("result"));
    panel.supportAck("s1", 3, true, "5");
    EXPECT_EQ(lastBody("/api/app/support/ack"), (json{{"id", "s1"},
                                                      {"seq", 3},
                                                      {"ok", true},
                                                      {"result", "5"},
                                                      {"mac", kDevice.mac},
                                                      {"key", kDevice.key}}));
    panel.supportEnd("s1");
    EXPECT_EQ(lastBody("/api/app/support/end")["id"], "s1");

    server.setFallback([](const RecordedRequest&) { return TestResponse::text(R"({"ended": "x"})", 500); });
    EXPECT_FALSE(panel.supportPoll("s1", 0));
    EXPECT_EQ(panel.supportAnswer("s1", false), 500);
}

TEST_F(PanelClientRequests, FailedSupportCallsAnswerNothing) {
    std::string closedBase;
    {
        HttpTestServer gone;
        closedBase = gone.url("");
    }
    PanelClient panel(closedBase, kDevice);
    EXPECT_FALSE(panel.supportPoll("s", 0));
    EXPECT_FALSE(panel.supportAnswer("s", true));
    EXPECT_EQ(panel.supportSnapshot("s", nlohmann::ordered_json::object()), 0);
    EXPECT_TRUE(panel.fetchMessages().empty());
    panel.supportAck("s", 1, true, std::nullopt);
    panel.reportListStatus({{"u", std::nullopt}});
}

TEST_F(PanelClientRequests, ListStatusSendsOnlyNamedAccounts) {
    client().reportListStatus({{" \t", 5}, {"", std::nullopt}});
    EXPECT_EQ(server.requestCount(), 0u);
    client().reportListStatus({{" u1 ", 1700000000000}, {"\t", 1}, {"u2", std::nullopt}});
    EXPECT_EQ(lastBody("/api/app/list-status")["lists"],
              json::parse(R"([{"user": " u1 ", "expMs": 1700000000000}, {"user": "u2"}])"));
}

} // namespace
} // namespace ondrel::test
