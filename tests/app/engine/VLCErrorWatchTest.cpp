/*
 * Checks how an HTTP error status is read out of the player library's log lines and how it is
 * kept. The reading depends on the message and its module alone, so tables of lines are enough to
 * test it. A watch stores the code of each line that has one until a later code replaces it or a
 * reset clears it, and this must also hold while several threads write and another resets.
 */
#include "app/engine/VLCErrorWatch.h"

#include "EnginePrinters.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace ondrel {
namespace {

struct Case {
    const char* module;
    const char* message;
    std::optional<int> code;
};

template <size_t N>
void expectCodes(const Case (&cases)[N]) {
    for (const auto& c : cases)
        EXPECT_EQ(VLCErrorWatch::code(c.message, c.module), c.code) << c.module << ": " << c.message;
}

TEST(VLCErrorWatchTest, FindsCodesWhereTheModuleOrTextSpeaksOfHttp) {
    // The line must speak of HTTP through its module or its text, so "error 404" from main gives
    // nothing. The number must stand alone and be an error status: 200, 600 and 4041 are passed
    // over. Of two codes, as in "got 503 then 404", the first counts.
    const Case cases[] = {
        {"http", "HTTP 403 Forbidden", 403},  {"access", "connection refused with 404", 404},
        {"main", "Http error 502", 502},      {"main", "error 404", std::nullopt},
        {"http", "status 200", std::nullopt}, {"http", "status 4041", std::nullopt},
        {"http", "got 503 then 404", 503},    {"vlcpulse", "HTTP/1.0 599 custom", 599},
        {"https", "error 600", std::nullopt}, {"HTTP", "error 404", std::nullopt}, // the module test is exact
        {"main", "404 on http", 404},         {"access", "HTTP/1.1 404 Not Found", 404},
    };
    expectCodes(cases);
}

// The library names the address it failed on; its digits are no answer of the server.
TEST(VLCErrorWatchTest, DigitsOfAnAddressAreNoCode) {
    // 443, 451 and 500 would do as codes by their value, so only their place in an address or
    // after "port" rules them out. Punctuation alone does not: "(404)." is still a code.
    const Case cases[] = {
        {"main",
         "VLC is unable to open the MRL 'http://127.0.0.1:8080/live/u/p/500.ts'. Check the log for details.",
         std::nullopt},
        {"access", "GET /live/u/p/451.ts HTTP/1.1", std::nullopt},
        {"http", "cannot connect to example.com:443", std::nullopt},
        {"http", "connecting to example.com port 443", std::nullopt},
        {"http", "opening 404.ts failed", std::nullopt},
        {"http", "http://host/get.php?code=503 refused", std::nullopt},
        // What the library says about the answer, beside the address.
        {"access", "HTTP 404 error", 404},
        {"http", "error: HTTP/1.0 404 Not Found", 404},
        {"main", "http://host/live/u/p/500.ts: HTTP 403 Forbidden", 403},
        {"http", "answer (404).", 404},
    };
    expectCodes(cases);
}

TEST(VLCErrorWatchTest, KeepsTheLastCodeFoundUntilReset) {
    VLCErrorWatch watch;
    EXPECT_EQ(watch.level.load(), 1);
    EXPECT_EQ(watch.lastHttpCode(), std::nullopt);
    watch.handleMessage("HTTP 404 error", 0, "access");
    EXPECT_EQ(watch.lastHttpCode(), 404);
    watch.handleMessage("HTTP 500 error", 0, "access");
    EXPECT_EQ(watch.lastHttpCode(), 500);
    // A line without a code leaves the stored one standing.
    watch.handleMessage("connection closed", 0, "access");
    EXPECT_EQ(watch.lastHttpCode(), 500);
    watch.resetHttpCode();
    EXPECT_EQ(watch.lastHttpCode(), std::nullopt);
}

TEST(VLCErrorWatchTest, MessagesFromSeveralThreads) {
    VLCErrorWatch watch;
    std::atomic<bool> resetsDone{false};
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&watch, &resetsDone] {
            for (int n = 0; n < 500; ++n)
                watch.handleMessage("HTTP 403 Forbidden", 0, "http");
            // One more after the resets: the code stands however the threads were scheduled
            // (when they start slowly, the resets can come last).
            while (!resetsDone.load())
                std::this_thread::yield();
            watch.handleMessage("HTTP 403 Forbidden", 0, "http");
        });
    }
    for (int n = 0; n < 500; ++n)
        watch.resetHttpCode();
    // Set after the last reset, so the write that each thread makes once it sees this cannot be
    // erased.
    resetsDone = true;
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(watch.lastHttpCode(), 403);
}

} // namespace
} // namespace ondrel
