#include "core/sources/xtream/XtreamClient.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(XtreamUrls, BaseDropsTrailingSlashesOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://srv:8080///", "http://srv:8080"},
        {"http://srv", "http://srv"},
        {"///", "///"},
        {"", ""},
        {"//srv/", "//srv"},
    };
    for (const auto& [host, base] : cases)
        EXPECT_EQ((XtreamServer{host, "u", "p"}.base()), base) << host;
}

TEST(XtreamUrls, CredentialEncoding) {
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a+b"},
        {"&", "%26"},
        {"/", "%2F"},
        {"~", "%7E"},
        {"\xC3\xA9", "%C3%A9"},
        {"aZ09.-*_", "aZ09.-*_"},
        {"", ""},
        {"p=1?#%+", "p%3D1%3F%23%25%2B"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(XtreamClient::enc(in), out) << in;
}

TEST(XtreamUrls, ApiAndGuideAddresses) {
    const XtreamServer s{"http://srv:8080/", "us er", "p&ss"};
    EXPECT_EQ(XtreamClient::api(s), "http://srv:8080/player_api.php?username=us+er&password=p%26ss");
    EXPECT_EQ(XtreamClient::api(s, "get_vod_info&vod_id=12"),
              "http://srv:8080/player_api.php?username=us+er&password=p%26ss&action=get_vod_info&vod_id=12");
    EXPECT_EQ(XtreamClient::xmltvUrl(s), "http://srv:8080/xmltv.php?username=us+er&password=p%26ss");
}

TEST(XtreamUrls, StreamPathsKeepCredentialsButEncodeWhatBreaksTheAddress) {
    const XtreamServer plain{"http://srv/", "user", "pa$$:w0rd!"};
    EXPECT_EQ(XtreamClient::liveUrl(plain, "101"), "http://srv/live/user/pa$$:w0rd!/101.m3u8");
    EXPECT_EQ(XtreamClient::movieUrl(plain, "7", "mkv"), "http://srv/movie/user/pa$$:w0rd!/7.mkv");
    EXPECT_EQ(XtreamClient::movieUrl(plain, "7", ""), "http://srv/movie/user/pa$$:w0rd!/7.mp4");
    EXPECT_EQ(XtreamClient::episodeUrl(plain, "55", "mp4"), "http://srv/series/user/pa$$:w0rd!/55.mp4");

    // A space, "/", "?", "#" or "%" would cut the path, start a query or change the bytes.
    const XtreamServer odd{"http://srv", "my user", "a/b?c#d%e"};
    EXPECT_EQ(XtreamClient::liveUrl(odd, "1"), "http://srv/live/my%20user/a%2Fb%3Fc%23d%25e/1.m3u8");
    EXPECT_EQ(XtreamClient::liveUrl(odd, "1/../2"),
              "http://srv/live/my%20user/a%2Fb%3Fc%23d%25e/1%2F..%2F2.m3u8");
}

TEST(XtreamUrls, TimeshiftUsesLearnedOffset) {
    XtreamClient client;
    const XtreamServer s{"http://srv/", "my user", "pw"};
    EXPECT_EQ(client.archiveUrl(s, "42", 1'700'000'000, 90),
              "http://srv/timeshift/my+user/pw/90/2023-11-14:22-13/42.ts");
    const std::string listing =
        R"({"epg_listings":[{"start":"2023-11-15 00:13:20","start_timestamp":"1700000000","stop_timestamp":"1700003600","title":"x"}]})";
    client.parseListings(listing, "ch");
    EXPECT_EQ(client.serverTzOffsetSec(), 7200);
    EXPECT_EQ(client.archiveUrl(s, "42", 1'700'000'000, 90),
              "http://srv/timeshift/my+user/pw/90/2023-11-15:00-13/42.ts");
    // Far-off starts do not break the formatting: they are held at the years 1 and 9999.
    EXPECT_NO_THROW(client.archiveUrl(s, "42", INT64_MAX, 1));
    EXPECT_NO_THROW(client.archiveUrl(s, "42", INT64_MIN, 1));
    EXPECT_EQ(client.archiveUrl(s, "42", INT64_MAX, 1),
              "http://srv/timeshift/my+user/pw/1/9999-12-31:23-59/42.ts");
    EXPECT_EQ(client.archiveUrl(s, "42", INT64_MIN, 1),
              "http://srv/timeshift/my+user/pw/1/0001-01-01:00-00/42.ts");
}

TEST(XtreamUrls, HttpDate) {
    EXPECT_EQ(XtreamClient::parseHttpDate("Tue, 14 Nov 2023 22:13:20 GMT"), 1'700'000'000'000);
    EXPECT_EQ(XtreamClient::parseHttpDate("Wed, 15 Nov 2023 00:13:20 GMT+2"), 1'700'000'000'000);
    EXPECT_EQ(XtreamClient::parseHttpDate("garbage"), std::nullopt);
    EXPECT_EQ(XtreamClient::parseHttpDate(""), std::nullopt);
    EXPECT_EQ(XtreamClient::parseHttpDate("Tue, 32 Nov 2023 22:13:20 GMT"), std::nullopt);
}

TEST(XtreamText, NbAndBase64) {
    EXPECT_EQ(XtreamClient::nb(std::nullopt), std::nullopt);
    EXPECT_EQ(XtreamClient::nb(" \n "), std::nullopt);
    EXPECT_EQ(XtreamClient::nb(" NuLL "), std::nullopt);
    EXPECT_EQ(XtreamClient::nb(" x "), " x ");

    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"  \n", ""},
        {"SGVsbG8gV29ybGQ=", "Hello World"},
        {" SGVs\nbG8= ", "Hello"},
        {"IEhlbGxvIA==", "Hello"},    // decoded text is trimmed
        {"Tagesschau", "Tagesschau"}, // not whole groups
        {"News", "News"},             // decodes, but not to UTF-8
        {" plain text! ", "plain text!"},
        {"\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8",
         "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8"},
        {"***", "***"},           // nothing decodable: kept
        {"SGk=SGk=", "SGk=SGk="}, // data after padding
        {"w6l0w6k=", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(XtreamClient::b64(in), out) << in;
}
