#include "trace/Trace.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace ondrel::trace {
namespace {

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setClock(&clock_);
        setSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        setSink(nullptr);
        setClock(nullptr);
    }

    test::ManualClock clock_{1'700'000'000'900};
    std::vector<std::string> lines_; // written under the logger's lock
};

TEST_F(TraceTest, LineFormat) {
    struct Case {
        const char* message;
        const char* line;
    };
    const Case cases[] = {
        {"X", "KANIT 1700000000 X"}, // nine tenths past the second still carry that second
        {"", "KANIT 1700000000 "},
        {"KATALOG kanal=3 film=0", "KANIT 1700000000 KATALOG kanal=3 film=0"},
        {"a\nb", "KANIT 1700000000 a\nb"}, // nothing is escaped
    };
    for (const auto& c : cases) {
        lines_.clear();
        log(c.message);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_EQ(lines_[0], c.line);
    }
}

TEST_F(TraceTest, LinesOfThreadsNeverMix) {
    constexpr int kThreads = 8;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const std::string body(64, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                log("T" + std::to_string(t) + " " + body);
        });
    for (auto& th : threads)
        th.join();

    ASSERT_EQ(lines_.size(), size_t{kThreads * kLines});
    std::map<char, int> perThread;
    for (const auto& line : lines_) {
        const char t = line[18];
        EXPECT_EQ(line, "KANIT 1700000000 T" + std::string(1, t) + " " +
                            std::string(64, static_cast<char>('a' + (t - '0'))));
        ++perThread[t];
    }
    for (const auto& [t, n] : perThread)
        EXPECT_EQ(n, kLines) << t;
}

TEST(TraceStdoutTest, WritesWholeLineToStandardOutput) {
    test::ManualClock clock{42'000};
    setClock(&clock);
    ::testing::internal::CaptureStdout();
    log("EPG sonuc=ok");
    log("two");
    const std::string out = ::testing::internal::GetCapturedStdout();
    setClock(nullptr);
    EXPECT_EQ(out, "KANIT 42 EPG sonuc=ok\nKANIT 42 two\n");
}

} // namespace
} // namespace ondrel::trace
