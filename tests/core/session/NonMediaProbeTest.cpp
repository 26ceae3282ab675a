#include "core/session/refusal/NonMediaBody.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;
using ondrel::test::HttpTestServer;
using ondrel::test::TestResponse;

namespace {

// A megabyte of counting bytes, sent in pieces, whatever range is asked for.
TestResponse largeBody() {
    TestResponse response;
    auto sent = std::make_shared<size_t>(0);
    response.generator = [sent]() -> std::optional<std::string> {
        if (*sent >= (size_t{1} << 20)) return std::nullopt;
        std::string piece(4096, '\0');
        for (size_t i = 0; i < piece.size(); ++i)
            piece[i] = static_cast<char>((*sent + i) % 251);
        *sent += piece.size();
        return piece;
    };
    return response;
}

} // namespace

TEST(NonMediaProbe, ReadsAtMostTheHeadOfALargeBody) {
    HttpTestServer server;
    server.serve("/live/u/p/1.ts", largeBody());
    const std::optional<std::string> head =
        NonMediaBody::probe(server.url("/live/u/p/1.ts"), NonMediaBody::probeTimeoutSec, net::HttpClient{});
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size(), NonMediaBody::headBytes);
    for (size_t i = 0; i < head->size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>((*head)[i]), i % 251) << i;
    const auto request = server.lastRequest("/live/u/p/1.ts");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->header("Range"), "bytes=0-511");
}

TEST(NonMediaProbe, ClassifiesWhatTheServerAnswers) {
    HttpTestServer server;
    server.serve("/a.ts", TestResponse::text("#EXTM3U\n#EXT-X-TARGETDURATION:6\n"));
    server.serve("/full.ts", TestResponse::text("Max connections reached for this line"));
    EXPECT_EQ(NonMediaBody::classify(NonMediaBody::probe(server.url("/a.ts"), 4.0, net::HttpClient{})),
              NonMediaBody::Cls::hlsText);
    EXPECT_EQ(NonMediaBody::classify(NonMediaBody::probe(server.url("/full.ts"), 4.0, net::HttpClient{})),
              NonMediaBody::Cls::limit);
}

TEST(NonMediaProbe, RefusesOtherSchemesWithoutARequest) {
    HttpTestServer server;
    server.setFallback([](const auto&) { return TestResponse::text("#EXTM3U\n"); });
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    const std::vector<std::string> urls{"ftp://" + hostPort + "/1.ts", "rtmp://" + hostPort + "/1.ts",
                                        "file:///etc/hostname", "httpx://" + hostPort + "/1.ts",
                                        "not an address"};
    for (const std::string& url : urls)
        EXPECT_EQ(NonMediaBody::probe(url, 4.0, net::HttpClient{}), std::nullopt) << url;
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(NonMediaBody::probe("HTTP://" + hostPort + "/1.ts", 4.0, net::HttpClient{}));
}

TEST(NonMediaProbe, AFailedStatusGivesNothing) {
    HttpTestServer server;
    server.serve("/gone.ts", TestResponse::text("<html>not here</html>", 404));
    EXPECT_EQ(NonMediaBody::probe(server.url("/gone.ts"), 4.0, net::HttpClient{}), std::nullopt);
}

TEST(NonMediaProbe, ASilentServerIsCutAtTheTimeOut) {
    HttpTestServer server;
    TestResponse silent;
    silent.stallAfterHeaders = true;
    silent.contentLength = 100000;
    server.serve("/silent.ts", silent);
    // A short wait stands for the session's four seconds.
    EXPECT_EQ(NonMediaBody::probe(server.url("/silent.ts"), 0.3, net::HttpClient{}), std::nullopt);
}

TEST(NonMediaProbe, AServerThatStopsMidwayGivesTheBytesSoFar) {
    HttpTestServer server;
    TestResponse partial = TestResponse::text(std::string(400, 'x') + "<html>");
    partial.stallAfterBytes = 100;
    server.serve("/partial.ts", partial);
    const std::optional<std::string> head =
        NonMediaBody::probe(server.url("/partial.ts"), 0.3, net::HttpClient{});
    ASSERT_TRUE(head);
    EXPECT_EQ(*head, std::string(100, 'x'));
}
