#include "app/engine/VLCErrorWatch.h"

#include "EnginePrinters.h"

#include <gtest/gtest.h>
#include <thread>

namespace ondrel {
namespace {

TEST(VLCErrorWatchTest, FindsCodesWhereTheModuleOrTextSpeaksOfHttp) {
    struct Case {
        const char* module;
        const char* message;
        std::optional<int> code;
    };
    const Case cases[] = {
        {"http", "HTTP 403 Forbidden", 403},  {"access", "connection refused with 404", 404},
        {"main", "Http error 502", 502},      {"main", "error 404", std::nullopt},
        {"http", "status 200", std::nullopt}, {"http", "status 4041", std::nullopt},
        {"http", "got 503 then 404", 503},    {"vlcpulse", "HTTP/1.0 599 custom", 599},
        {"https", "error 600", std::nullopt}, {"HTTP", "error 404", std::nullopt}, // the module test is exact
        {"main", "404 on http", 404},         {"access", "HTTP/1.1 404 Not Found", 404},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLCErrorWatch::code(c.message, c.module), c.code) << c.module << ": " << c.message;
}

TEST(VLCErrorWatchTest, KeepsTheLastCodeFoundUntilReset) {
    VLCErrorWatch watch;
    EXPECT_EQ(watch.level.load(), 1);
    EXPECT_EQ(watch.lastHttpCode(), std::nullopt);
    watch.handleMessage("HTTP 404 error", 0, "access");
    EXPECT_EQ(watch.lastHttpCode(), 404);
    watch.handleMessage("HTTP 500 error", 0, "access");
    EXPECT_EQ(watch.lastHttpCode(), 500);
    watch.handleMessage("connection closed", 0, "access");
    EXPECT_EQ(watch.lastHttpCode(), 500);
    watch.resetHttpCode();
    EXPECT_EQ(watch.lastHttpCode(), std::nullopt);
}

TEST(VLCErrorWatchTest, MessagesFromSeveralThreads) {
    VLCErrorWatch watch;
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&watch] {
            for (int n = 0; n < 500; ++n)
                watch.handleMessage("HTTP 403 Forbidden", 0, "http");
        });
    }
    for (int n = 0; n < 500; ++n)
        watch.resetHttpCode();
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(watch.lastHttpCode(), 403);
}

} // namespace
} // namespace ondrel
