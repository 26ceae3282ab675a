#include "core/net/Http.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace ondrel::net;
using ondrel::test::HttpTestServer;
using ondrel::test::RecordedRequest;
using ondrel::test::TempDir;
using ondrel::test::TestResponse;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    HttpRequest get(std::string_view path) const {
        HttpRequest request;
        request.url = server.url(path);
        request.timeoutSec = 5;
        request.resourceTimeoutSec = 10; // keeps a broken case from hanging the run
        return request;
    }

    // Runs `call` and answers the error it threw.
    template <typename Call>
    static HttpError errorOf(Call call) {
        try {
            call();
        } catch (const HttpError& error) {
            return error;
        }
        ADD_FAILURE() << "no HttpError thrown";
        return HttpError(HttpError::Kind::Network, "none");
    }

    static TestResponse endless() {
        TestResponse response;
        response.generator = [] { return std::optional<std::string>(std::string(4096, 'z')); };
        return response;
    }

    HttpTestServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, FetchesBodyStatusAndHeaders) {
    TestResponse response = TestResponse::text("hello");
    response.headers.emplace_back("X-Panel-Info", "ok");
    server.serve("/a", response);

    HttpResponse answer = client.fetch(get("/a?x=1"));

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "hello");
    EXPECT_EQ(answer.bytes, 5u);
    EXPECT_EQ(answer.finalUrl, server.url("/a?x=1"));
    for (const char* name : {"content-type", "CONTENT-TYPE", "Content-Type"})
        EXPECT_EQ(answer.headers.get(name), "text/plain") << name;
    EXPECT_EQ(answer.headers.get("x-panel-info"), "ok");
    EXPECT_EQ(answer.headers.get("X-Missing"), std::nullopt);
}

TEST_F(HttpClientTest, SendsRequestHeadersUserAgentAndNoAcceptEncoding) {
    server.serve("/a", TestResponse::text("x"));
    HttpRequest request = get("/a");
    request.userAgent = "Ondrel/2.0";
    request.headers = {{"X-Device", "abc"}, {"Accept", "application/json"}};

    client.fetch(request);

    auto logged = server.lastRequest("/a");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->method, "GET");
    EXPECT_EQ(logged->header("user-agent"), "Ondrel/2.0");
    EXPECT_EQ(logged->header("x-device"), "abc");
    EXPECT_EQ(logged->header("Accept"), "application/json");
    // Compressed bodies are recognised by their magic bytes, never asked for.
    EXPECT_EQ(logged->header("Accept-Encoding"), std::nullopt);
}

TEST_F(HttpClientTest, HeaderValuesCannotInjectLines) {
    server.serve("/a", TestResponse::text("x"));
    HttpRequest request = get("/a");
    request.headers = {{"X-A", "1\r\nX-Injected: yes"}};
    request.userAgent = "UA\r\nX-Other: yes";

    client.fetch(request);

    auto logged = server.lastRequest("/a");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->header("X-Injected"), std::nullopt);
    EXPECT_EQ(logged->header("X-Other"), std::nullopt);
}

TEST_F(HttpClientTest, PostsBodyAndHeaders) {
    server.route("POST", "/api",
                 [](const RecordedRequest& r) { return TestResponse::text("got " + r.body); });
    HttpRequest request = get("/api");
    request.method = "POST";
    request.body = std::string(200'000, 'p') + "end"; // large enough for libcurl to think of Expect
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};

    HttpResponse answer = client.fetch(request);

    EXPECT_EQ(answer.body, "got " + request.body);
    auto logged = server.lastRequest("/api");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->method, "POST");
    EXPECT_EQ(logged->body, request.body);
    EXPECT_EQ(logged->header("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, ChunkedBodyIsDecoded) {
    TestResponse response;
    int pieces = 0;
    response.generator = [pieces]() mutable -> std::optional<std::string> {
        if (pieces++ == 3) return std::nullopt;
        return std::string("abc");
    };
    server.serve("/c", response);

    EXPECT_EQ(client.fetch(get("/c")).body, "abcabcabc");
}

TEST_F(HttpClientTest, FollowsRedirectsAndKeepsFinalHeaders) {
    TestResponse moved = TestResponse::redirect("/final");
    moved.headers.emplace_back("X-Hop", "first");
    server.serve("/start", moved);
    TestResponse final = TestResponse::text("done");
    final.headers.emplace_back("X-Final", "yes");
    server.serve("/final", final);

    HttpResponse answer = client.fetch(get("/start"));

    EXPECT_EQ(answer.body, "done");
    EXPECT_EQ(answer.finalUrl, server.url("/final"));
    EXPECT_EQ(answer.headers.get("X-Final"), "yes");
    EXPECT_EQ(answer.headers.get("X-Hop"), std::nullopt);
    EXPECT_EQ(answer.headers.get("Location"), std::nullopt);
}

TEST_F(HttpClientTest, RedirectNotFollowedIsAStatus) {
    server.serve("/start", TestResponse::redirect("/final"));
    HttpRequest request = get("/start");
    request.followRedirects = false;

    EXPECT_STREQ(errorOf([&] { client.fetch(request); }).what(), "HTTP 302");
    request.requireSuccess = false;
    HttpResponse answer = client.fetch(request);
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(answer.headers.get("location"), "/final");
    EXPECT_EQ(server.requestCount("/final"), 0u);
}

TEST_F(HttpClientTest, StatusOutsideSuccessIsAnError) {
    struct Case {
        int status;
        const char* text;
    } cases[] = {{404, "HTTP 404"}, {500, "HTTP 500"}, {503, "HTTP 503"}, {204, nullptr}, {206, nullptr}};
    for (const auto& c : cases) {
        std::string path = "/s" + std::to_string(c.status);
        server.serve(path, TestResponse::text("body of " + path, c.status));
        if (!c.text) {
            EXPECT_EQ(client.fetch(get(path)).status, c.status);
            continue;
        }
        HttpError error = errorOf([&] { client.fetch(get(path)); });
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.kind(), HttpError::Kind::Status);
        EXPECT_EQ(error.status(), c.status);
    }
}

TEST_F(HttpClientTest, StatusAnsweredWhenSuccessNotRequired) {
    server.serve("/missing", TestResponse::text("no such thing", 404));
    HttpRequest request = get("/missing");
    request.requireSuccess = false;

    HttpResponse answer = client.fetch(request);

    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, "no such thing");
}

TEST_F(HttpClientTest, ErrorBodyNeverReachesTheStream) {
    server.serve("/missing", TestResponse::text("error page", 404));
    std::string seen;
    HttpError error = errorOf([&] {
        client.stream(get("/missing"), [&](std::string_view data) {
            seen += data;
            return true;
        });
    });
    EXPECT_STREQ(error.what(), "HTTP 404");
    EXPECT_EQ(seen, "");
}

TEST_F(HttpClientTest, RefusesOtherSchemesWithoutARequest) {
    std::string port = std::to_string(server.port());
    for (const std::string& url :
         std::vector<std::string>{"file:///etc/passwd", "ftp://127.0.0.1:" + port + "/x", "FILE:///etc/hosts",
                                  "gopher://127.0.0.1:" + port + "/", "127.0.0.1:" + port + "/a", "",
                                  "http://", "not a url", "http://127.0.0.1:" + port + "/a b"}) {
        HttpRequest request = get("/");
        request.url = url;
        HttpError error = errorOf([&] { client.fetch(request); });
        EXPECT_STREQ(error.what(), "Bad URL") << url;
        EXPECT_EQ(error.kind(), HttpError::Kind::BadUrl) << url;
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeIsRefused) {
    server.serve("/to-file", TestResponse::redirect("file:///etc/passwd"));
    server.serve("/to-ftp", TestResponse::redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/"));
    for (const char* path : {"/to-file", "/to-ftp"}) {
        HttpError error = errorOf([&] { client.fetch(get(path)); });
        EXPECT_STREQ(error.what(), "Bad URL") << path;
    }
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(HttpClientTest, NonHttpAnswerIsInvalidResponse) {
    for (const char* raw : {"SSH-2.0-OpenSSH_9.2\r\n", "<html>hello</html>\r\n\r\n", ""}) {
        TestResponse response;
        response.raw = raw;
        server.serve("/weird", response);
        HttpError error = errorOf([&] { client.fetch(get("/weird")); });
        EXPECT_STREQ(error.what(), "Invalid response") << raw;
        EXPECT_EQ(error.kind(), HttpError::Kind::InvalidResponse) << raw;
    }
}

TEST_F(HttpClientTest, SlowSteadyBodyIsNotATimeout) {
    TestResponse response = TestResponse::text("0123456789");
    response.dripBytes = 1;
    response.dripIntervalMs = 200; // two seconds in all, never a second without data
    server.serve("/slow", response);
    HttpRequest request = get("/slow");
    request.timeoutSec = 1;

    EXPECT_EQ(client.fetch(request).body, "0123456789");
}

TEST_F(HttpClientTest, StalledBodyTimesOut) {
    TestResponse afterHeaders = TestResponse::text("never sent");
    afterHeaders.stallAfterHeaders = true;
    server.serve("/stall-headers", afterHeaders);
    TestResponse midBody = TestResponse::text(std::string(1000, 'm'));
    midBody.stallAfterBytes = 100;
    server.serve("/stall-body", midBody);

    for (const char* path : {"/stall-headers", "/stall-body"}) {
        HttpRequest request = get(path);
        request.timeoutSec = 1;
        HttpError error = errorOf([&] { client.fetch(request); });
        EXPECT_STREQ(error.what(), "Timed out") << path;
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout) << path;
    }
}

TEST_F(HttpClientTest, ResourceTimeoutBoundsASteadyBody) {
    TestResponse response = TestResponse::text(std::string(100, 'd'));
    response.dripBytes = 1;
    response.dripIntervalMs = 50; // five seconds in all
    server.serve("/drip", response);
    HttpRequest request = get("/drip");
    request.timeoutSec = 1;
    request.resourceTimeoutSec = 0.5;

    EXPECT_STREQ(errorOf([&] { client.fetch(request); }).what(), "Timed out");
}

TEST_F(HttpClientTest, CancelFromAnotherThreadEndsTransfer) {
    TestResponse response = TestResponse::text(std::string(1000, 'c'));
    response.stallAfterBytes = 10;
    server.serve("/stall", response);
    HttpRequest request = get("/stall");
    request.timeoutSec = 0; // only the cancel (or the guard) may end it
    request.cancel = std::make_shared<CancelToken>();

    std::thread canceller([token = request.cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        token->cancel();
    });
    HttpError error = errorOf([&] { client.fetch(request); });
    canceller.join();

    EXPECT_STREQ(error.what(), "Cancelled");
    EXPECT_EQ(error.kind(), HttpError::Kind::Cancelled);
}

TEST_F(HttpClientTest, CancelledBeforeStartSendsNothing) {
    server.serve("/a", TestResponse::text("x"));
    HttpRequest request = get("/a");
    request.cancel = std::make_shared<CancelToken>();
    request.cancel->cancel();

    EXPECT_STREQ(errorOf([&] { client.fetch(request); }).what(), "Cancelled");
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, ConnectionClosedMidBodyIsAnError) {
    TestResponse response = TestResponse::text(std::string(10'000, 'x'));
    response.closeAfterBytes = 3000;
    server.serve("/cut", response);

    HttpError error = errorOf([&] { client.fetch(get("/cut")); });
    EXPECT_EQ(error.kind(), HttpError::Kind::Network);
}

TEST_F(HttpClientTest, MaxBytesReadsTheStartAndSucceeds) {
    std::string body;
    for (int i = 0; i < 50'000; ++i)
        body += char('a' + i % 26);
    server.serve("/big", TestResponse::text(body));
    server.serve("/endless", endless());

    struct Case {
        const char* path;
        size_t maxBytes;
        std::string expected;
    } cases[] = {
        {"/big", 10, body.substr(0, 10)},
        {"/big", 0, ""},
        {"/big", body.size(), body},
        {"/big", body.size() + 100, body},
        {"/endless", 10'000, std::string(10'000, 'z')},
    };
    for (const auto& c : cases) {
        HttpRequest request = get(c.path);
        request.maxBytes = c.maxBytes;
        HttpResponse answer = client.fetch(request);
        EXPECT_EQ(answer.body, c.expected) << c.path << " " << c.maxBytes;
        EXPECT_EQ(answer.bytes, c.expected.size()) << c.path << " " << c.maxBytes;
    }
}

TEST_F(HttpClientTest, StreamHandsOverPiecesAndStopsWhenAsked) {
    server.serve("/big", TestResponse::text(std::string(300'000, 'b')));
    server.serve("/endless", endless());

    std::string seen;
    HttpResponse answer = client.stream(get("/big"), [&](std::string_view data) {
        seen += data;
        return true;
    });
    EXPECT_EQ(seen, std::string(300'000, 'b'));
    EXPECT_EQ(answer.body, "");
    EXPECT_EQ(answer.bytes, 300'000u);

    size_t received = 0;
    HttpError error = errorOf([&] {
        client.stream(get("/endless"), [&](std::string_view data) {
            received += data.size();
            return received < 20'000;
        });
    });
    EXPECT_STREQ(error.what(), "Cancelled");
    EXPECT_GE(received, 20'000u);
}

TEST_F(HttpClientTest, OnHeadersComesBeforeTheBody) {
    TestResponse response = TestResponse::text("payload");
    response.headers.emplace_back("X-Size", "7");
    server.serve("/a", response);
    server.serve("/empty", TestResponse::text(""));

    std::vector<std::string> events;
    HttpClient watching;
    watching.onHeaders = [&](const HttpResponse& r) {
        events.push_back("headers " + std::to_string(r.status) + " " + r.headers.get("x-size").value_or("-"));
    };
    watching.stream(get("/a"), [&](std::string_view data) {
        events.push_back("data " + std::string(data));
        return true;
    });
    watching.fetch(get("/empty"));

    EXPECT_EQ(events, (std::vector<std::string>{"headers 200 7", "data payload", "headers 200 -"}));
}

TEST_F(HttpClientTest, DownloadWritesAPrivateFile) {
    TempDir dir;
    std::string body(100'000, 'f');
    server.serve("/file", TestResponse::text(body));
    auto file = dir / "download.bin";
    ondrel::test::writeFile(file, "older and longer content than nothing");
    ::chmod(file.c_str(), 0644);

    HttpResponse answer = client.download(get("/file"), file);

    EXPECT_EQ(answer.bytes, body.size());
    EXPECT_EQ(answer.body, "");
    EXPECT_EQ(ondrel::test::readFile(file), body);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HttpClientTest, FailedDownloadLeavesNoFile) {
    TempDir dir;
    TestResponse cut = TestResponse::text(std::string(10'000, 'x'));
    cut.closeAfterBytes = 3000;
    server.serve("/cut", cut);
    server.serve("/missing", TestResponse::text("gone", 404));

    for (const char* path : {"/cut", "/missing"}) {
        auto file = dir / "partial.bin";
        ondrel::test::writeFile(file, "previous");
        errorOf([&] { client.download(get(path), file); });
        EXPECT_FALSE(std::filesystem::exists(file)) << path;
    }
}

TEST_F(HttpClientTest, ErrorTextsCarryNoCredentials) {
    uint16_t closedPort;
    {
        HttpTestServer gone;
        closedPort = gone.port();
    }
    server.serve("/missing", TestResponse::text("", 404));
    for (const std::string& url : std::vector<std::string>{
             "http://user:secret@127.0.0.1:" + std::to_string(closedPort) + "/live/user/secret/1.ts",
             "http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/missing?password=secret"}) {
        HttpRequest request = get("/");
        request.url = url;
        HttpError error = errorOf([&] { client.fetch(request); });
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
    }
}

} // namespace

namespace {

using ondrel::test::readFile;

class HttpLimitsTest : public HttpClientTest {
protected:
    HttpLimitsTest() {
        client.limits.memoryBytes = 100'000;
        client.limits.fileBytes = 200'000;
    }

    // A body of `size` bytes, sent with or without its Content-Length.
    static TestResponse sized(size_t size, bool announced) {
        TestResponse response;
        // Each request runs its own copy of the generator.
        response.generator = [left = size]() mutable -> std::optional<std::string> {
            if (left == 0) return std::nullopt;
            const size_t n = std::min<size_t>(left, 8192);
            left -= n;
            return std::string(n, 'q');
        };
        if (announced) response.contentLength = size;
        return response;
    }
};

TEST_F(HttpLimitsTest, DefaultsLieWellAboveRealCatalogs) {
    const HttpLimits defaults;
    EXPECT_EQ(defaults.memoryBytes, uint64_t{512} << 20);
    EXPECT_EQ(defaults.fileBytes, uint64_t{4} << 30);
    EXPECT_GT(defaults.transferSec, 0);
    EXPECT_EQ(HttpClient().limits.memoryBytes, defaults.memoryBytes);
}

TEST_F(HttpLimitsTest, BodyBeyondTheMemoryCapIsAnInvalidResponse) {
    server.serve("/endless", endless());
    server.serve("/announced", sized(150'000, true));
    server.serve("/unannounced", sized(150'000, false));
    server.serve("/exact", sized(100'000, true));

    for (const char* path : {"/endless", "/announced", "/unannounced"}) {
        HttpError error = errorOf([&] { client.fetch(get(path)); });
        EXPECT_STREQ(error.what(), "Invalid response") << path;
        EXPECT_EQ(error.kind(), HttpError::Kind::InvalidResponse) << path;
        size_t streamed = 0;
        error = errorOf([&] {
            client.stream(get(path), [&](std::string_view data) {
                streamed += data.size();
                return true;
            });
        });
        EXPECT_STREQ(error.what(), "Invalid response") << path;
        EXPECT_LE(streamed, 100'000u) << path;
    }
    EXPECT_EQ(client.fetch(get("/exact")).body.size(), 100'000u);
}

TEST_F(HttpLimitsTest, ReadingOnlyTheStartIgnoresTheCap) {
    server.serve("/announced", sized(150'000, true));
    HttpRequest request = get("/announced");
    request.maxBytes = 1'000;

    EXPECT_EQ(client.fetch(request).body, std::string(1'000, 'q'));
}

TEST_F(HttpLimitsTest, DownloadBeyondTheFileCapLeavesNothing) {
    TempDir dir;
    server.serve("/endless", endless());
    server.serve("/announced", sized(250'000, true));
    server.serve("/fits", sized(150'000, false)); // above the memory cap, within the file cap

    for (const char* path : {"/endless", "/announced"}) {
        auto file = dir / "body.bin";
        HttpError error = errorOf([&] { client.download(get(path), file); });
        EXPECT_STREQ(error.what(), "Invalid response") << path;
        EXPECT_FALSE(std::filesystem::exists(file)) << path;
    }
    auto file = dir / "fits.bin";
    EXPECT_EQ(client.download(get("/fits"), file).bytes, 150'000u);
    EXPECT_EQ(readFile(file).size(), 150'000u);
}

TEST_F(HttpLimitsTest, WholeTransferIsBoundedWithoutAskingForIt) {
    TempDir dir;
    TestResponse drip = TestResponse::text(std::string(100, 'd'));
    drip.dripBytes = 2;
    drip.dripIntervalMs = 50; // never idle, two and a half seconds in all
    server.serve("/drip", drip);
    client.limits.transferSec = 0.5;
    HttpRequest request = get("/drip");
    request.resourceTimeoutSec = 0;

    EXPECT_STREQ(errorOf([&] { client.fetch(request); }).what(), "Timed out");
    auto file = dir / "drip.bin";
    EXPECT_STREQ(errorOf([&] { client.download(request, file); }).what(), "Timed out");
    EXPECT_FALSE(std::filesystem::exists(file));

    // A request's own shorter bound still wins over a longer limit.
    client.limits.transferSec = 60;
    request.resourceTimeoutSec = 0.5;
    EXPECT_STREQ(errorOf([&] { client.fetch(request); }).what(), "Timed out");
}

TEST_F(HttpLimitsTest, OversizedHeadersAreAnInvalidResponse) {
    TestResponse longLine;
    longLine.raw =
        "HTTP/1.1 200 OK\r\nX-Big: " + std::string(120'000, 'h') + "\r\nContent-Length: 2\r\n\r\nok";
    server.serve("/long", longLine);
    std::string flood = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 5'000; ++i)
        flood += "X-" + std::to_string(i) + ": v\r\n";
    TestResponse many;
    many.raw = flood + "Content-Length: 2\r\n\r\nok";
    server.serve("/many", many);

    for (const char* path : {"/long", "/many"}) {
        HttpError error = errorOf([&] { client.fetch(get(path)); });
        EXPECT_STREQ(error.what(), "Invalid response") << path;
        EXPECT_EQ(error.kind(), HttpError::Kind::InvalidResponse) << path;
    }
}

TEST_F(HttpLimitsTest, BodyShortOfItsContentLengthIsAnError) {
    struct Case {
        const char* lengthHeaders;
        bool accepted;
    } cases[] = {
        {"Content-Length: 3\r\n", true},
        {"Content-Length: 3, 3\r\n", true},
        {"Content-Length: 100\r\nContent-Length: 3\r\n", false},
        {"Content-Length: 99999999999999999999\r\n", false},
        {"Content-Length: 1e2\r\n", false},
        {"Content-Length: 0x64\r\n", false},
        {"Content-Length: 100\r\n", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = "/cl" + std::to_string(n++);
        TestResponse response;
        response.raw = std::string("HTTP/1.1 200 OK\r\n") + c.lengthHeaders + "Connection: close\r\n\r\nabc";
        server.serve(path, response);
        if (c.accepted) {
            EXPECT_EQ(client.fetch(get(path)).body, "abc") << c.lengthHeaders;
            continue;
        }
        TempDir dir;
        EXPECT_THROW(client.fetch(get(path)), HttpError) << c.lengthHeaders;
        EXPECT_THROW(client.download(get(path), dir / "short.bin"), HttpError) << c.lengthHeaders;
        EXPECT_FALSE(std::filesystem::exists(dir / "short.bin")) << c.lengthHeaders;
    }
}

} // namespace
