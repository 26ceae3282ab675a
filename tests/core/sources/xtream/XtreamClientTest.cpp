/*
 * Runs the client against a local HTTP server and checks both directions: the request that
 * arrives, with its encoded credentials and action, and what becomes of the answer. An answer
 * passes through get(), which reports its date and turns a refused address or an error status into
 * XtreamError, and then through the JSON reading for account or guide data. Transport failures and
 * JSON parse errors keep their own types. An answer has to be served before the call that needs
 * it, and serving a path again replaces the earlier one. The timezone offset learned from listings
 * stays in the client between calls.
 */
#include "core/sources/xtream/XtreamClient.h"

#include "core/guide/ServerClock.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <ctime>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

std::string fixture(const std::string& name) {
    return test::readFile(std::string(ONDREL_FIXTURES) + "/xtream/" + name);
}

// Replaces the whole header list, so a test that needs a Date header has to push it afterwards.
test::TestResponse json(std::string body, int status = 200) {
    test::TestResponse r = test::TestResponse::text(std::move(body), status);
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}

// gtest builds a new fixture object per test, so server, client and recorded times start fresh.
// The constructor swaps the client's time callback for one that appends to times, which keeps
// dated answers here away from the process-wide ServerClock.
class XtreamClientTest : public ::testing::Test {
protected:
    XtreamClientTest() {
        client.onServerTime = [this](int64_t ms) { times.push_back(ms); };
    }
    // The space, ampersand and slash make wrong escaping visible: a raw & in the password would
    // split the query into an extra parameter.
    XtreamServer account() const { return {server.url("/"), "us er", "p&ss/1"}; }

    test::HttpTestServer server;
    XtreamClient client;
    std::vector<int64_t> times;
};

} // namespace

TEST_F(XtreamClientTest, RequestCarriesAgentAndEncodedCredentials) {
    server.serve("/player_api.php", json(fixture("account.json")));
    EXPECT_TRUE(client.authenticate(account()));
    auto r = server.lastRequest("/player_api.php");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header("User-Agent"), "OndrelPlayer/2.0");
    EXPECT_EQ(r->queryParam("username"), "us er");
    EXPECT_EQ(r->queryParam("password"), "p&ss/1");
    // Logging in is the call without an action. The raw query below also pins the parameter order
    // and the form encoding, where a space becomes + and not %20.
    EXPECT_EQ(r->queryParam("action"), std::nullopt);
    EXPECT_EQ(r->query, "username=us+er&password=p%26ss%2F1");
}

// The Date of the 200 answer is 1700000000 s and is reported once, in milliseconds. The 404
// carries the same date and the last answer an unreadable one; neither is reported, so times still
// holds one entry at the end.
TEST_F(XtreamClientTest, StatusAndDateHandling) {
    test::TestResponse dated = json("{}");
    dated.headers.push_back({"Date", "Tue, 14 Nov 2023 22:13:20 GMT"});
    server.serve("/ok", dated);
    test::TestResponse refused = json("{}", 404);
    refused.headers.push_back({"Date", "Tue, 14 Nov 2023 22:13:20 GMT"});
    server.serve("/missing", refused);
    test::TestResponse undated = json("{}");
    undated.headers.push_back({"Date", "yesterday"});
    server.serve("/odd-date", undated);

    EXPECT_EQ(client.get(server.url("/ok")), "{}");
    EXPECT_EQ(times, std::vector<int64_t>{1'700'000'000'000});
    try {
        client.get(server.url("/missing"));
        FAIL() << "no error";
    } catch (const XtreamError& e) {
        EXPECT_EQ(e.description(), "HTTP 404");
    }
    client.get(server.url("/odd-date"));
    EXPECT_EQ(times.size(), 1u);
}

TEST_F(XtreamClientTest, OnlyWebAddressesAreContacted) {
    for (const std::string url :
         {"ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1:80/player_api.php", "", "http://"}) {
        try {
            // The list covers foreign schemes, a missing scheme, an empty string and a scheme
            // without a host. FAIL() returns from the test body, so the first address that gets
            // through ends the loop.
            client.get(url);
            FAIL() << url;
        } catch (const XtreamError& e) {
            EXPECT_EQ(e.description(), "Bad URL");
        }
    }
    EXPECT_THROW(client.accountExpiry({"gopher://srv", "u", "p"}), XtreamError);
    // Refusal has to happen before any traffic, so the error alone is not enough: the server must
    // have seen no request.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(XtreamClientTest, TransportErrorsPassUnchanged) {
    test::TestResponse cut = json(std::string(1000, ' '));
    // The connection closes after 10 of the 1000 bytes, so the body stays incomplete. The caller
    // gets the transport's HttpError and not an XtreamError wrapped around it.
    cut.closeAfterBytes = 10;
    server.serve("/cut", cut);
    EXPECT_THROW(client.get(server.url("/cut")), net::HttpError);
}

TEST_F(XtreamClientTest, AccountExpiry) {
    struct Case {
        std::string body;
        std::optional<int64_t> expiry;
        std::string error; // "" for an answer, "json" for the JSON reader's error
    };
    // The expiry arrives in seconds, as a number or a string, and leaves in milliseconds:
    // 1735689600 becomes 1735689600000. Zero, negative, padded or fractional values mean no
    // expiry, and so does the largest int64, whose product with 1000 would overflow. A user_info
    // that is missing or not an object is an error, not an account without expiry.
    const Case cases[] = {
        {fixture("account.json"), 1'735'689'600'000, ""},
        {R"({"user_info":{"exp_date":1735689600}})", 1'735'689'600'000, ""},
        {R"({"user_info":{"exp_date":"+1735689600"}})", 1'735'689'600'000, ""},
        {R"({"user_info":{"exp_date":null}})", std::nullopt, ""},
        {R"({"user_info":{"exp_date":""}})", std::nullopt, ""},
        {R"({"user_info":{"exp_date":"0"}})", std::nullopt, ""},
        {R"({"user_info":{"exp_date":"-5"}})", std::nullopt, ""},
        {R"({"user_info":{"exp_date":" 1735689600"}})", std::nullopt, ""},
        {R"({"user_info":{"exp_date":"1735689600.5"}})", std::nullopt, ""},
        {R"({"user_info":{"exp_date":"9223372036854775807"}})", std::nullopt, ""},
        {R"({"user_info":{}})", std::nullopt, ""},
        {R"({"user_info":[]})", std::nullopt, "user_info yok"},
        {R"({"server_info":{}})", std::nullopt, "user_info yok"},
        {R"([{"user_info":{}}])", std::nullopt, "user_info yok"},
        {"", std::nullopt, "json"},
        {"<html><body>Service unavailable</body></html>", std::nullopt, "json"},
    };
    for (const Case& c : cases) {
        server.serve("/player_api.php", json(c.body));
        // Both start empty in each round. A call that throws never assigns expiry, which is why
        // the error rows expect nullopt too.
        std::string error;
        std::optional<int64_t> expiry;
        try {
            expiry = client.accountExpiry(account());
        } catch (const XtreamError& e) {
            error = e.description();
        } catch (const nlohmann::json::exception&) {
            error = "json";
        }
        EXPECT_EQ(error, c.error) << c.body;
        EXPECT_EQ(expiry, c.expiry) << c.body;
    }
}

// The string "1" counts as logged in, while a JSON true does not. The message is read
// independently of that: a blank one gives nothing, and "Hi" comes back even when the login is
// refused.
TEST_F(XtreamClientTest, AuthenticateAndMessage) {
    server.serve("/player_api.php", json(R"({"user_info":{"auth":"1","message":"  "}})"));
    EXPECT_TRUE(client.authenticate(account()));
    EXPECT_EQ(client.accountMessage(account()), std::nullopt);
    server.serve("/player_api.php", json(R"({"user_info":{"auth":true,"message":"Hi"}})"));
    EXPECT_FALSE(client.authenticate(account()));
    EXPECT_EQ(client.accountMessage(account()), "Hi");
    server.serve("/player_api.php", json(R"({"user_info":"none"})"));
    try {
        client.authenticate(account());
        FAIL();
    } catch (const XtreamError& e) {
        // The same malformed user_info is worded differently here than in accountExpiry(), which
        // reports "user_info yok".
        EXPECT_EQ(e.description(), "Invalid response");
    }
    EXPECT_THROW(client.accountMessage(account()), XtreamError);
}

TEST_F(XtreamClientTest, FullListingOfOneChannel) {
    server.serve("/player_api.php", json(fixture("listings.json")));
    const auto events = client.fullEpg(account(), "42", "chan.de");
    auto r = server.lastRequest("/player_api.php");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->queryParam("action"), "get_simple_data_table");
    EXPECT_EQ(r->queryParam("stream_id"), "42");
    // Reading the listings also sets the offset on the client, as a side effect of the call.
    EXPECT_EQ(client.serverTzOffsetSec(), 3600);

    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].epgChannelId, "chan.de");
    EXPECT_EQ(events[0].startSec, 1'700'000'000);
    EXPECT_EQ(events[0].endSec, 1'700'003'600);
    EXPECT_EQ(events[0].title, "Hello World");
    EXPECT_EQ(events[0].titleNorm, "hello world");
    EXPECT_EQ(events[0].desc, "Line 1\nLine 2");
    EXPECT_TRUE(events[0].hasArchive);

    EXPECT_EQ(events[1].title, "\u2014");
    EXPECT_EQ(events[1].desc, std::nullopt);
    EXPECT_FALSE(events[1].hasArchive);

    EXPECT_EQ(events[2].title, "\u2014");
    EXPECT_EQ(events[2].desc, std::nullopt);
    EXPECT_TRUE(events[2].hasArchive);

    EXPECT_EQ(events[3].startSec, 1'700'010'800);
    EXPECT_EQ(events[3].title, "Tagesschau");
}

// An epg_listings object keyed by index is not read as a list and gives no events. Valid JSON of
// an unexpected shape, even a bare 5, is an empty guide, but text that is not JSON throws. None of
// these teaches an offset, so it stays 0.
TEST_F(XtreamClientTest, ShortListingAndOddShapes) {
    server.serve("/player_api.php",
                 json(R"({"epg_listings":{"0":{"start_timestamp":1,"stop_timestamp":2}}})"));
    EXPECT_TRUE(client.shortEpg(account(), "7", "c", 4).empty());
    auto r = server.lastRequest("/player_api.php");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->queryParam("action"), "get_short_epg");
    EXPECT_EQ(r->queryParam("limit"), "4");

    const std::string empties[] = {"[]", "{}", R"({"epg_listings":[]})", R"({"epg_listings":null})", "5"};
    for (const auto& body : empties)
        EXPECT_TRUE(client.parseListings(body, "c").empty()) << body;
    EXPECT_THROW(client.parseListings("", "c"), nlohmann::json::exception);
    EXPECT_THROW(client.parseListings("<html>error</html>", "c"), nlohmann::json::exception);
    EXPECT_EQ(client.serverTzOffsetSec(), 0);
}

// The offset is the local start text read as UTC minus the timestamp: 23:13:20 reads as
// 1700003600, less 1700000000 gives 3600. In the first call the usable entry comes second, behind
// a plain string, so nothing is learned.
TEST_F(XtreamClientTest, OffsetLearnedFromFirstElementOnly) {
    client.parseListings(
        R"({"epg_listings":["x",{"start":"2023-11-14 23:13:20","start_timestamp":"1700000000","stop_timestamp":"1700003600"}]})",
        "c");
    EXPECT_EQ(client.serverTzOffsetSec(), 0);
    client.parseListings(R"({"epg_listings":[{"start":"2023-11-14 23:13:20","start_timestamp":1700000000}]})",
                         "c");
    EXPECT_EQ(client.serverTzOffsetSec(), 3600);
    // A first element without a usable offset keeps the learned one.
    client.parseListings(R"({"epg_listings":[{"start":"garbage","start_timestamp":"1700000000"}]})", "c");
    EXPECT_EQ(client.serverTzOffsetSec(), 3600);
}

TEST_F(XtreamClientTest, ErrorTextsNeverCarryCredentials) {
    const XtreamServer secret{"http://127.0.0.1:1", "SECRETUSER", "SECRETPASS"};
    server.serve("/player_api.php", json("<html>SECRET? no</html>", 403));
    const XtreamServer refused{server.url("/"), "SECRETUSER", "SECRETPASS"};
    // Two failure paths are covered: a port where no listener is expected, for the transport's
    // error, and a 403, for the client's own. Catching std::exception takes in both types.
    for (const XtreamServer& account : {secret, refused}) {
        try {
            client.accountExpiry(account);
            FAIL();
        } catch (const std::exception& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.find("SECRETUSER"), std::string::npos) << text;
            EXPECT_EQ(text.find("SECRETPASS"), std::string::npos) << text;
        }
    }
}

// A plain TEST, because the fixture class would replace the default callback that is being checked
// here.
TEST(XtreamClientClock, DefaultCallbackFeedsTheSharedServerClock) {
    test::HttpTestServer server;
    // Two minutes ahead of the device: close enough to be adopted at once.
    const std::time_t ahead = std::time(nullptr) + 120;
    std::tm tm{};
    gmtime_r(&ahead, &tm);
    char date[64];
    // The day and month names follow the C locale, which is English unless the program calls
    // setlocale().
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    test::TestResponse r = test::TestResponse::text("{}");
    r.headers.push_back({"Date", date});
    server.serve("/x", r);
    XtreamClient client;
    client.get(server.url("/x"));
    // 120 s ahead is 120000 ms. The Date header has whole seconds and the request takes time,
    // hence the 2000 ms of tolerance.
    EXPECT_NEAR(static_cast<double>(ServerClock::shared().skewMs()), 120'000.0, 2'000.0);
}

TEST_F(XtreamClientTest, CancelledRequestEndsAsTheTransportsCancellation) {
    server.serve("/x", json("{}"));
    auto cancel = std::make_shared<net::CancelToken>();
    // Cancelled before the request starts, so the outcome does not depend on timing.
    cancel->cancel();
    try {
        client.get(server.url("/x"), cancel);
        FAIL();
    } catch (const net::HttpError& e) {
        EXPECT_EQ(e.kind(), net::HttpError::Kind::Cancelled);
    }
}
