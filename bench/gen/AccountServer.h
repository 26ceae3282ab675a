#pragma once

#include "bench/gen/XtreamAccount.h"
#include "tests/support/HttpTestServer.h"

#include <atomic>
#include <filesystem>
#include <string>

// Only for benchmark programs that link the tests' support library.
namespace ondrel::bench {

// Generated accounts on the tests' loopback server: an Xtream panel at /player_api.php
// answering from `xtream`, and an M3U text at /list.m3u from `m3u`. Either may be changed
// between requests.
class AccountServer {
public:
    AccountServer() {
        server.route("GET", "/player_api.php", [this](const test::RecordedRequest& r) {
            const XtreamAccount* account = xtream.load();
            const std::filesystem::path* file =
                account ? account->answer(r.queryParam("action").value_or("")) : nullptr;
            if (!file) return test::TestResponse::text("{}", 404);
            test::TestResponse response;
            response.file = *file;
            return response;
        });
        server.route("GET", "/list.m3u", [this](const test::RecordedRequest&) {
            const std::filesystem::path* file = m3u.load();
            if (!file) return test::TestResponse::text("", 404);
            test::TestResponse response;
            response.file = *file;
            return response;
        });
    }

    std::string panelUrl() const { return server.url("/"); }
    std::string m3uUrl() const { return server.url("/list.m3u"); }

    test::HttpTestServer server;
    std::atomic<const XtreamAccount*> xtream{nullptr};
    std::atomic<const std::filesystem::path*> m3u{nullptr};
};

} // namespace ondrel::bench
