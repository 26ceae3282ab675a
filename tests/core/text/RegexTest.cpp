#include "core/text/Regex.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace ondrel::text {
namespace {

constexpr size_t npos = std::string::npos;

TEST(RegexTest, FirstMatchTable) {
    struct Case {
        const char* pattern;
        unsigned flags;
        const char* text;
        std::optional<std::string> match;
    };
    const Case cases[] = {
        {"\\p{L}+", Regex::None, "123 Ünïcode 4", "Ünïcode"},
        {"\\p{Lu}\\p{Ll}+", Regex::None, "ab Çay", "Çay"},
        {"(?<=DE\\|)\\w+", Regex::None, "DE|SPORT", "SPORT"},
        {"(?<!DE\\|)SPORT", Regex::None, "DE|SPORT", std::nullopt},
        {"^sport$", Regex::None, "SPORT", std::nullopt},
        {"^sport$", Regex::CaseInsensitive, "SPORT", "SPORT"},
        {"^b$", Regex::None, "a\nb", std::nullopt},
        {"^b$", Regex::Multiline, "a\nb", "b"},
        {"a.b", Regex::None, "a\nb", std::nullopt},
        {"a.b", Regex::DotAll, "a\nb", "a\nb"},
        {"<.+?>", Regex::None, "<a><b>", "<a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        const Regex re(c.pattern, c.flags);
        const auto m = re.firstMatch(c.text);
        ASSERT_EQ(m.has_value(), c.match.has_value());
        EXPECT_EQ(re.search(c.text), c.match.has_value());
        if (m) {
            EXPECT_EQ(m->text(), *c.match);
        }
    }
}

TEST(RegexTest, GroupRangesCountUtf16Units) {
    const Regex re("([A-Z]{2})\\s*\\|\\s*(x)?(\\w+)");
    const auto m = re.firstMatch("😀 DE | News");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->start16, 3u);
    EXPECT_EQ(m->end16, 12u);
    ASSERT_EQ(m->groups.size(), 4u);
    EXPECT_EQ(m->groups[1], "DE");
    EXPECT_EQ(m->groups[2], std::nullopt);
    EXPECT_EQ(m->groups[3], "News");
    const std::vector<std::pair<size_t, size_t>> ranges{{3, 12}, {3, 5}, {npos, npos}, {8, 12}};
    EXPECT_EQ(m->ranges16, ranges);

    // An empty group that took part is not the same as one that did not.
    const auto empty = Regex("a(b*)c").firstMatch("ac");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->groups[1], "");
    EXPECT_EQ(empty->ranges16[1], std::make_pair(size_t{1}, size_t{1}));
}

TEST(RegexTest, AllMatchesAndReplacement) {
    const Regex words("\\p{L}+");
    const auto all = words.allMatches("é😀ab c");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].text(), "é");
    EXPECT_EQ(all[1].text(), "ab");
    EXPECT_EQ(all[1].start16, 3u);
    EXPECT_EQ(all[2].text(), "c");
    EXPECT_EQ(all[2].start16, 6u);
    EXPECT_TRUE(Regex("x*").allMatches("").size() == 1); // one empty match, no endless loop
    EXPECT_TRUE(words.allMatches("123").empty());

    const Regex digits("(\\d+)");
    EXPECT_EQ(digits.replaceAll("a1b22ü333", "[$1]"), "a[1]b[22]ü[333]");
    EXPECT_EQ(digits.replaceFirst("a1b22", "<$1>"), "a<1>b22");
    EXPECT_EQ(digits.replaceAll("none", "x"), "none");

    EXPECT_TRUE(Regex("\\d+").matchesWhole("123"));
    EXPECT_FALSE(Regex("\\d+").matchesWhole("123a"));
    EXPECT_TRUE(Regex("\\d+").search("a123"));
}

TEST(RegexTest, Utf16TextMatchesWithoutConversion) {
    const Regex re("(\\p{L}+)(\\d)?");
    // A lone surrogate stays one unit, so positions match the caller's own text.
    const std::u16string text = u"\xD800 Çay 😀 abc";
    const auto all = re.allMatches(text);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].text(), "Çay");
    EXPECT_EQ(all[0].ranges16[0], std::make_pair(size_t{2}, size_t{5}));
    EXPECT_EQ(all[1].ranges16[0], std::make_pair(size_t{9}, size_t{12}));
    EXPECT_EQ(all[1].ranges16[2], std::make_pair(npos, npos));
    EXPECT_TRUE(re.search(u"x"));
    EXPECT_TRUE(Regex("\\d+").matchesWhole(u"42"));
    EXPECT_EQ(Regex("(\\d)").replaceAll(u"a1😀2", u"<$1>"), u"a<1>😀<2>");
    EXPECT_EQ(re.firstMatch(u"123"), std::nullopt);
}

TEST(RegexTest, BadPatternThrows) {
    EXPECT_THROW(Regex("(unclosed"), std::invalid_argument);
    EXPECT_THROW(Regex("[z-a]"), std::invalid_argument);
}

TEST(RegexTest, MovedRegexStillMatches) {
    Regex a("\\d");
    Regex b = std::move(a);
    EXPECT_TRUE(b.search("x1"));
    Regex c("y");
    c = std::move(b);
    EXPECT_TRUE(c.search("x1"));
}

TEST(RegexTest, SharedFromThreads) {
    const Regex re("(\\p{L}+)-(\\d+)");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::string digits = std::to_string(t * 100000 + i);
                const std::string text = "😀 ümlaut" + std::to_string(t) + " ß-" + digits;
                const auto m = re.firstMatch(text);
                if (!m || m->groups[1] != "ß" || m->groups[2] != digits || m->start16 != 11) ++failures;
                // A regex made and dropped on this thread must not disturb the shared one.
                if (i % 100 == 0 && !Regex("\\d").search(digits)) ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
} // namespace ondrel::text
