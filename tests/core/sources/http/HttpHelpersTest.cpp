/*
 * Runs the HTTP helpers against a local test server and checks how each reports trouble. syData
 * hands back the body with whatever status came and throws on cancellation or an unsupported
 * scheme, syDownload leaves the body in a file, and syHead turns a refused status or a dead
 * connection into an empty optional. The last test covers the environment switch for the old code
 * paths in child processes.
 */
#include "core/sources/http/HttpHelpers.h"

#include "core/sources/sync/CompatSwitch.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

net::HttpRequest get(const std::string& url) {
    net::HttpRequest r;
    r.url = url;
    return r;
}

} // namespace

TEST(HttpHelpers, DataAnswersBodyAndStatusUnchecked) {
    test::HttpTestServer server;
    server.serve("/a", test::TestResponse::text("hello"));
    server.serve("/gone", test::TestResponse::text("not here", 404));
    net::HttpClient session;
    auto [body, response] = syData(session, get(server.url("/a")));
    EXPECT_EQ(body, "hello");
    EXPECT_EQ(response.status, 200);
    auto [missing, refused] = syData(session, get(server.url("/gone")));
    EXPECT_EQ(missing, "not here");
    EXPECT_EQ(refused.status, 404);
}

TEST(HttpHelpers, CancellationAndTransportErrorsAreThrown) {
    test::HttpTestServer server;
    server.serve("/a", test::TestResponse::text("hello"));
    net::HttpClient session;
    auto request = get(server.url("/a"));
    // The token is cancelled before the request starts, so the throw doesn't depend on timing.
    request.cancel = std::make_shared<net::CancelToken>();
    request.cancel->cancel();
    EXPECT_THROW(syData(session, request), net::HttpError);
    EXPECT_THROW(syData(session, get("ftp://127.0.0.1/")), net::HttpError);
}

TEST(HttpHelpers, DownloadLeavesAFileForTheCaller) {
    test::HttpTestServer server;
    server.serve("/big", test::TestResponse::text(std::string(100'000, 'z')));
    net::HttpClient session;
    auto [file, response] = syDownload(session, get(server.url("/big")));
    EXPECT_EQ(response.status, 200);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(file.filename().string().rfind("sy_dl_", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(file), 100'000u);
    // The file belongs to the caller: without this line every run would leave 100,000 bytes
    // behind.
    std::filesystem::remove(file);
}

TEST(HttpHelpers, HeadReadsOnlyTheFirstBytes) {
    test::HttpTestServer server;
    server.serve("/big", test::TestResponse::text(std::string(10'000, 'x')));
    server.serve("/empty", test::TestResponse::text(""));
    server.serve("/gone", test::TestResponse::text("not here", 404));
    // A connection cut after 100 of 1000 bytes still yields those 100, while one cut before the
    // first byte yields nullopt. An empty but complete body is a third case and yields an empty
    // string.
    test::TestResponse cut = test::TestResponse::text(std::string(1000, 'y'));
    cut.closeAfterBytes = 100;
    server.serve("/cut", cut);
    test::TestResponse cutEarly = test::TestResponse::text(std::string(1000, 'y'));
    cutEarly.closeAfterBytes = 0;
    server.serve("/cut-early", cutEarly);

    net::HttpClient session;
    EXPECT_EQ(syHead(session, get(server.url("/big")), 512), std::string(512, 'x'));
    EXPECT_EQ(syHead(session, get(server.url("/empty")), 512), std::string());
    EXPECT_EQ(syHead(session, get(server.url("/gone")), 512), std::nullopt);
    EXPECT_EQ(syHead(session, get(server.url("/cut")), 512), std::string(100, 'y'));
    EXPECT_EQ(syHead(session, get(server.url("/cut-early")), 512), std::nullopt);
    EXPECT_EQ(syHead(session, get("http://127.0.0.1:1/"), 512), std::nullopt);
}

TEST(CompatSwitch, OnlyTheTextOneSelectsTheOldPaths) {
    // The switch is read once per process: each case needs a fresh one, not a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The number is the exit status the child must end with: 0 when the old paths are selected,
    // otherwise 1. The value isn't read as a number, so 01 doesn't count as 1.
    const std::pair<const char*, int> cases[] = {{"1", 0}, {"0", 1}, {"true", 1}, {"01", 1}, {"", 1}};
    for (const auto& [value, code] : cases) {
        // The variable is set inside the child before its first call to legacy, so it reaches
        // neither this process nor the next case.
        EXPECT_EXIT(
            {
                ::setenv("ONDREL_ESKI_YOL", value, 1);
                std::exit(CompatSwitch::legacy() ? 0 : 1);
            },
            ::testing::ExitedWithCode(code), "")
            << value;
    }
}
