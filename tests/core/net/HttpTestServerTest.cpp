#include "tests/support/HttpTestServer.h"

#include "core/net/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace ondrel::net;
using ondrel::test::HttpTestServer;
using ondrel::test::RecordedRequest;
using ondrel::test::TestResponse;

namespace {

// A bare client socket that sends one request and then just holds on.
int connectAndSend(uint16_t port, const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    return fd;
}

TEST(HttpTestServer, StopsWhileClientsHoldStalledConnections) {
    int stalled, silent;
    {
        HttpTestServer server;
        TestResponse response = TestResponse::text("never");
        response.stallAfterHeaders = true;
        server.serve("/stall", response);
        stalled = connectAndSend(server.port(), "GET /stall HTTP/1.1\r\nHost: x\r\n\r\n");
        silent = connectAndSend(server.port(), "GET /unfinished HTTP/1.1\r\n");
        char head[64];
        EXPECT_GT(::recv(stalled, head, sizeof head, 0), 0); // the headers came, then nothing
    } // must return although both clients are still connected
    ::close(stalled);
    ::close(silent);
}

TEST(HttpTestServer, LogsQueriesAndServesConcurrentClients) {
    HttpTestServer server;
    server.route("*", "/api", [](const RecordedRequest& r) {
        return TestResponse::text(r.method + " " + r.queryParam("action").value_or("-"));
    });
    HttpClient client;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            for (int j = 0; j < 5; ++j) {
                HttpRequest request;
                request.url = server.url("/api?username=u%40x&action=get+" + std::to_string(i));
                EXPECT_EQ(client.fetch(request).body, "GET get " + std::to_string(i));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(server.requestCount("/api"), 40u);
    auto last = server.lastRequest("/api");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->queryParam("username"), "u@x");
    EXPECT_EQ(last->queryParam("missing"), std::nullopt);
    EXPECT_TRUE(last->target.starts_with("/api?username=u%40x&action=get+"));
    EXPECT_EQ(server.requestCount("/other"), 0u);
}

TEST(HttpTestServer, UnroutedPathsAnswerFallbackOr404) {
    HttpTestServer server;
    HttpClient client;
    HttpRequest request;
    request.url = server.url("/nowhere");
    request.requireSuccess = false;
    EXPECT_EQ(client.fetch(request).status, 404);

    server.setFallback([](const RecordedRequest& r) { return TestResponse::text("fallback " + r.path); });
    EXPECT_EQ(client.fetch(request).body, "fallback /nowhere");
}

} // namespace
