/*
 * Feeds short channel lists to M3UParser::applyInfoSeparators and checks which decorated names
 * become separators, which stay channels and which vanish. Each row builds its input with
 * channel(), and run() reduces the result to the three compared fields. The rows also pin order
 * and numbering, since the step sorts and renumbers what it keeps.
 */
#include "core/sources/m3u/M3UParser.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// The id is built before the name is moved away: designated initializers run in the order written,
// so the id has to stay ahead of the name.
Channel channel(int64_t num, std::string name, std::optional<std::string> group) {
    return Channel{.id = "1:" + name + std::to_string(num),
                   .num = num,
                   .name = std::move(name),
                   .grp = std::move(group)};
}

struct Out {
    std::string name;
    int64_t num;
    bool separator;
    bool operator==(const Out&) const = default;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Out& o) {
    return out << "{" << o.name << ", " << o.num << (o.separator ? ", separator}" : "}");
}

// Ids and groups are left out of the comparison, so a change to either passes unnoticed here.
std::vector<Out> run(std::vector<Channel> in) {
    std::vector<Out> out;
    for (const auto& c : M3UParser::applyInfoSeparators(std::move(in)))
        out.push_back({c.name, c.num, c.isSeparator});
    return out;
}

} // namespace

TEST(M3UInfoSeparators, Rows) {
    struct Case {
        const char* label;
        std::vector<Channel> in;
        std::vector<Out> out;
    };
    // A separator repeats the number of the channel before it and uses up none itself: with One, a
    // bar and Two numbered 1, 2, 3, the result is 1, 1, 2.
    const Case cases[] = {
        {"a bar before every real channel of its group is dropped",
         {channel(1, "━━━━━", "A"), channel(2, "One", "A")},
         {{"One", 1, false}}},
        {"a bar after a real channel becomes a separator",
         {channel(1, "One", "A"), channel(2, "━━━━━", "A"), channel(3, "Two", "A")},
         {{"One", 1, false}, {"—", 1, true}, {"Two", 2, false}}},
        {"three symbols on each side",
         {channel(1, "One", "A"), channel(2, "### TÜRKİYE ###", "A")},
         {{"One", 1, false}, {"TÜRKİYE", 1, true}}},
        {"two symbols on one side is a channel",
         {channel(1, "One", "A"), channel(2, "## TR ###", "A")},
         {{"One", 1, false}, {"## TR ###", 2, false}}},
        {"symbols only",
         {channel(1, "One", std::nullopt), channel(2, "*****", std::nullopt)},
         {{"One", 1, false}, {"—", 1, true}}},
        {"invisible marks and blanks only are a channel",
         {channel(1, "\u200b \u200e", "A")},
         {{"\u200b \u200e", 1, false}}},
        {"a separator of another group is dropped",
         {channel(1, "One", "A"), channel(2, "━━━━━", "B")},
         {{"One", 1, false}}},
        {"sorted by number, ties in input order, gaps closed",
         {channel(5, "E", "A"), channel(2, "B1", "A"), channel(2, "B2", "A"), channel(9, "━━━", "A")},
         {{"B1", 1, false}, {"B2", 2, false}, {"E", 3, false}, {"—", 3, true}}},
        {"empty list", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.in), c.out) << c.label;
}
