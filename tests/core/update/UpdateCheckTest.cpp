#include "core/update/UpdateCheck.h"

#include "tools/update-standin/UpdateStandin.h"
#include "core/update/PackageUrl.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrel {
namespace {

TEST(UpdateCheckTest, AccessKeyMustNotBeEmpty) {
    EXPECT_EQ(UpdateCheck::accessKey(""), std::nullopt);
    EXPECT_EQ(UpdateCheck::accessKey("k"), "k");
}

TEST(UpdateCheckTest, RequestAddress) {
    struct Case {
        const char* base;
        const char* key;
        std::optional<std::string> expected;
    };
    // The key is form-encoded: a space becomes "+", so a real "+" must become %2B, and "é" is
    // escaped as its two UTF-8 bytes. A slash at the end of the base is not doubled. Plain http
    // passes for the loopback address only, and a base that already has a query is refused.
    const Case cases[] = {
        {"https://updates.example.com", "abc",
         "https://updates.example.com/api/update/ondrel-player-linux?key=abc"},
        {"https://updates.example.com/", "a b+c&d=é",
         "https://updates.example.com/api/update/ondrel-player-linux?key=a+b%2Bc%26d%3D%C3%A9"},
        {"http://127.0.0.1:8080", "k", "http://127.0.0.1:8080/api/update/ondrel-player-linux?key=k"},
        {"http://updates.example.com", "k", std::nullopt},
        {"ftp://updates.example.com", "k", std::nullopt},
        {"", "k", std::nullopt},
        {"updates.example.com", "k", std::nullopt},
        {"https://updates.example.com?x=1", "k", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCheck::requestUrl(c.base, c.key), c.expected) << c.base;
}

TEST(UpdateCheckTest, RequestAskPlainlyWithinTwentySeconds) {
    const auto request = UpdateCheck::request("https://u.example.com", "k", "2.0");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->userAgent, "OndrelPlayerLinux/2.0");
    EXPECT_EQ(request->timeoutSec, 20);
    // An error status must not turn the transfer into a failure, because `ask` also uses a
    // decodable body that came with a status such as 500.
    EXPECT_FALSE(request->requireSuccess);
    EXPECT_TRUE(request->headers.empty());
}

TEST(UpdateCheckTest, CurrentCode) {
    // The whole text has to be a number: "12 " and "1.5" give 0, not 12 and 1. The second
    // argument, when present, wins over the text, even when it is negative.
    EXPECT_EQ(UpdateCheck::currentCode("1234", std::nullopt), 1234);
    EXPECT_EQ(UpdateCheck::currentCode("+7", std::nullopt), 7);
    EXPECT_EQ(UpdateCheck::currentCode("", std::nullopt), 0);
    EXPECT_EQ(UpdateCheck::currentCode("12 ", std::nullopt), 0);
    EXPECT_EQ(UpdateCheck::currentCode("1.5", std::nullopt), 0);
    EXPECT_EQ(UpdateCheck::currentCode("1234", -3), -3);
}

TEST(UpdateCheckTest, QueryTraceLine) {
    const UpdateInfo info{57, "2.3.1", std::nullopt, "https://u"};
    EXPECT_EQ(UpdateCheck::queryLine(200, info, 56), "GUNCELLEME sorgu http=200 uzak=2.3.1/57 yerel=56");
    // Without an answer the remote side is written as "-", so the line keeps its fields.
    EXPECT_EQ(UpdateCheck::queryLine(0, std::nullopt, 56), "GUNCELLEME sorgu http=0 uzak=- yerel=56");
}

// A port that refuses: bound, then closed again.
uint16_t closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; `getsockname` then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(UpdateCheckTest, AskTheStandin) {
    tools::UpdateStandin standin("sesam");
    const UpdateInfo info{57, "2.3.1", 1000, "https://u/p.tar.gz"};
    struct Case {
        const char* label;
        std::string key;
        std::string body;
        int status;
        std::optional<UpdateInfo> info;
        long seenStatus;
    };
    const std::string good =
        R"({"versionCode":57,"versionName":"2.3.1","sizeBytes":1000,"url":"https://u/p.tar.gz"})";
    const Case cases[] = {
        {"offer", "sesam", good, 200, info, 200},
        {"a decodable answer is used whatever the status", "sesam", good, 500, info, 500},
        {"an error page is no answer", "sesam", "<h1>oops</h1>", 500, std::nullopt, 500},
        {"wrong key", "other", good, 200, std::nullopt, 403},
        {"an oversized answer is no answer", "sesam", std::string(UpdateCheck::kMaxAnswerBytes + 1, ' '), 200,
         std::nullopt, 0},
    };
    for (const auto& c : cases) {
        standin.answer(c.body, c.status);
        const auto request = UpdateCheck::request(standin.baseUrl(), c.key, "2.0");
        ASSERT_TRUE(request) << c.label;
        const UpdateCheck::Answer answer = UpdateCheck::ask(*request);
        EXPECT_EQ(answer.info, c.info) << c.label;
        EXPECT_EQ(answer.status, c.seenStatus) << c.label;
    }
    // This is the request of the last case in the table, so that case has to keep the key "sesam"
    // for the check below to hold.
    const auto sent = standin.server().lastRequest(std::string(UpdateCheck::kPath));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->header("User-Agent"), "OndrelPlayerLinux/2.0");
    EXPECT_EQ(sent->queryParam("key"), "sesam");
}

// Status 0 stands for no HTTP response at all, which keeps a refused connection apart from a
// server that answered with an error.
TEST(UpdateCheckTest, NoHttpResponseIsNoAnswerWithStatusZero) {
    const auto request = UpdateCheck::request("http://127.0.0.1:" + std::to_string(closedPort()), "k", "2.0");
    ASSERT_TRUE(request);
    const UpdateCheck::Answer answer = UpdateCheck::ask(*request);
    EXPECT_EQ(answer.info, std::nullopt);
    EXPECT_EQ(answer.status, 0);
}

TEST(PackageUrlTest, AcceptedAddresses) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://cdn.example.com/p.tar.gz", true},
        {"HTTPS://cdn.example.com/p.tar.gz", true},
        {"http://cdn.example.com/p.tar.gz", false},
        {"http://127.0.0.1:9000/p.tar.gz", true},
        {"http://127.3.4.5/p", true},
        {"http://[::1]:9000/p", true},
        {"http://localhost/p", false},
        {"http://128.0.0.1/p", false},
        {"http://127.0.0.1@evil.example.com/p", false},
        {"http://evil.example.com#@127.0.0.1/p", false},
        {"file:///tmp/p.tar.gz", false},
        {"https:///p", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackageUrl::accepted(c.url), c.accepted) << c.url;
}

} // namespace
} // namespace ondrel
