/*
 * Checks the lines the trace logger produces: a `KANIT` prefix, the clock's time in whole seconds,
 * then the message with its control characters escaped and its length bounded. The fixture
 * installs a fixed clock and a sink that collects finished lines, so its tests compare exact
 * strings. The stdout test stays outside the fixture because it needs the logger with no sink set.
 * Clock and sink are shared logger state, so whoever sets them puts them back to null afterwards.
 */
#include "core/trace/Trace.h"

#include "tests/support/ManualClock.h"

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
        // The line arrives as a view, so a copy is stored. The lambda holds `this`, which is why
        // TearDown must unset the sink before the fixture goes away.
        setSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        setSink(nullptr);
        setClock(nullptr);
    }

    // Milliseconds: 1'700'000'000'900 / 1000 truncates to 1700000000, where rounding would give
    // 1700000001.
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
        {"a\nb", "KANIT 1700000000 a\\nb"}, // a line feed never starts a line of its own
    };
    for (const auto& c : cases) {
        lines_.clear();
        log(c.message);
        // ASSERT rather than EXPECT, since the next check indexes `lines_[0]` and an empty vector
        // has no such element.
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_EQ(lines_[0], c.line);
    }
}

// A channel or programme name from a provider must not be able to forge a line of its own.
TEST_F(TraceTest, ControlCharactersAreWrittenEscaped) {
    struct Case {
        const char* label;
        // A `std::string`, because the case with a NUL inside would end early as a C string.
        std::string message;
        const char* written;
    };
    const Case cases[] = {
        {"forged line", "ZAP kanal=X\nKANIT 1 KATALOG kanal=0", "ZAP kanal=X\\nKANIT 1 KATALOG kanal=0"},
        {"carriage return", "a\r\nb", "a\\r\\nb"},
        {"tab", "a\tb", "a\\tb"},
        {"other C0 and DEL", "a\x01\x1b[2Jb\x7f", "a\\x01\\x1b[2Jb\\x7f"},
        {"NUL inside", std::string("a\0b", 3), "a\\x00b"},
        {"C1 next line", "a\u0085b", "a\\u0085b"},
        {"line and paragraph separators", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
        {"other text untouched", "Çay – ТВ \u2026 \\n", "Çay – ТВ \u2026 \\n"},
        {"no-break space untouched", "a\u00a0b", "a\u00a0b"},
        {"cut-off lead byte", "a\xc2", "a\xc2"},
    };
    for (const auto& c : cases) {
        lines_.clear();
        log(c.message);
        ASSERT_EQ(lines_.size(), 1u) << c.label;
        EXPECT_EQ(lines_[0], std::string("KANIT 1700000000 ") + c.written) << c.label;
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
    // Once all threads are joined nobody writes any more, so `lines_` can be read without the
    // logger's lock.
    for (auto& th : threads)
        th.join();

    ASSERT_EQ(lines_.size(), size_t{kThreads * kLines});
    std::map<char, int> perThread;
    for (const auto& line : lines_) {
        // "KANIT 1700000000 " fills indexes 0 to 16 and 'T' is at 17, so 18 is the thread's digit.
        // This holds only while `kThreads` is at most 10.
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
    // The clock is a local, so the logger must let go of it before the test returns.
    setClock(nullptr);
    EXPECT_EQ(out, "KANIT 42 EPG sonuc=ok\nKANIT 42 two\n");
}

// A provider's name of a megabyte stays a short text in a line, cut where a character begins.
TEST(TraceClipTest, ProviderTextsAreCutOnACharacterBoundary) {
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    struct Case {
        const char* label;
        std::string text;
        std::string clipped;
    };
    // The bound counts bytes of the text, and the "…" is added on top of it. With the euro sign
    // starting at byte kMaxTextBytes - 1, only one of its three bytes would fit, so the whole
    // character is dropped.
    const Case cases[] = {
        {"short", "ZDF HD", "ZDF HD"},
        {"at the bound", std::string(kMaxTextBytes, 'a'), std::string(kMaxTextBytes, 'a')},
        {"one past", std::string(kMaxTextBytes + 1, 'a'), std::string(kMaxTextBytes, 'a') + "…"},
        {"a character across the bound", std::string(kMaxTextBytes - 1, 'a') + euro + "b",
         std::string(kMaxTextBytes - 1, 'a') + "…"},
        {"a megabyte", std::string(1'000'000, 'x'), std::string(kMaxTextBytes, 'x') + "…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clipped(c.text), c.clipped) << c.label;
}

TEST_F(TraceTest, ALongMessageIsCutToItsBound) {
    const std::string prefix = "KANIT 1700000000 ";
    const std::string cyrillic = "\xD0\x96"; // two bytes
    struct Case {
        const char* label;
        std::string message;
        std::string written;
    };
    // The bound covers the message without the `KANIT` prefix. "OPEN " takes 5 bytes of it, which
    // leaves kMaxMessageBytes - 5 for the 'n's, and the trailing " url=x" is lost.
    const Case cases[] = {
        {"at the bound", std::string(kMaxMessageBytes, 'a'), std::string(kMaxMessageBytes, 'a')},
        {"a megabyte", "OPEN " + std::string(1'000'000, 'n') + " url=x",
         "OPEN " + std::string(kMaxMessageBytes - 5, 'n') + "…"},
        {"a character across the bound", std::string(kMaxMessageBytes - 1, 'a') + cyrillic,
         std::string(kMaxMessageBytes - 1, 'a') + "…"},
    };
    for (const auto& c : cases) {
        lines_.clear();
        log(c.message);
        ASSERT_EQ(lines_.size(), 1u) << c.label;
        EXPECT_EQ(lines_[0], prefix + c.written) << c.label;
    }
}

} // namespace
} // namespace ondrel::trace
