/*
 * Runs EpgText::clean over a table of raw programme texts, with written-out escapes, real line
 * breaks, tabs and Unicode spaces, and compares each result exactly.
 */
#include "core/guide/EpgText.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace ondrel;

namespace {

TEST(EpgText, CleansProgrammeTexts) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"Line one\\nLine two", "Line one\nLine two"},
        {"Line one\\r\\nLine two", "Line one\nLine two"},
        {"A\\rB\\tC", "A\nB C"},
        {"A\r\nB", "A\nB"},
        {"A\rB", "A\nB"},
        {"A\n\n\n\n\nB", "A\n\nB"},
        {"A\n \n \n\tB", "A\n\nB"}, // the tab triggers the rule; the run collapses
        {"A\n \n\nB", "A\n \n\nB"}, // no trigger: returned as it is
        {"A\tB", "A B"},
        {"  Title  ", "Title"},
        {"\u00A0Title\u3000\n", "Title"}, // Unicode spaces trimmed too
        {"\u2028Title\u0085", "Title"},
        {"Ti\u00A0tle", "Ti\u00A0tle"},
        {"A\n\n\n   ", "A"},
        {"\\", "\\"},
        {"", ""},
        {std::nullopt, ""},
    };
    for (const auto& [input, expected] : cases) {
        std::optional<std::string_view> view;
        // The view borrows the string in the table, which outlives the call. An absent input stays
        // absent and must clean to an empty string, just as an empty one does.
        if (input) view = *input;
        EXPECT_EQ(EpgText::clean(view), expected) << input.value_or("(absent)");
    }
}

} // namespace
