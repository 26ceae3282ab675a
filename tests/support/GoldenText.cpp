/*
 * Builds a line-based text of a test's results and compares it with a stored file. Calls to
 * record() and field() append to one string, with escaping that keeps tabs and line breaks free to
 * act as separators. matchesGoldenFile() relies on that: it first compares the whole text, and
 * only on a difference splits both sides into lines and fields to find the first mismatch.
 */
#include "tests/support/GoldenText.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace ondrel::test {

namespace {

// Tabs, line breaks and backslashes of a value are written as escapes, so a record stays
// one line and its fields stay apart.
void appendEscaped(std::string& out, std::string_view value) {
    for (char c : value) {
        switch (c) {
        // Without this, a value holding a backslash and a t would be written the same as one
        // holding a tab.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// Empty text gives no parts, and a separator at the end adds none: "a,,b," split on a comma gives
// "a", "" and "b".
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::string goldenPath(const std::string& name) {
    return std::string(ONDREL_FIXTURES) + "/golden/" + name + ".txt";
}

} // namespace

GoldenText& GoldenText::record(std::string_view kind, size_t index) {
    // The line break goes in front of every record but the first, so the text has none at its end
    // until matchesGoldenFile() adds it.
    if (!text_.empty()) text_ += '\n';
    text_ += kind;
    text_ += ' ';
    text_ += std::to_string(index);
    return *this;
}

GoldenText& GoldenText::field(std::string_view name, std::string_view value) {
    text_ += '\t';
    text_ += name;
    text_ += '=';
    appendEscaped(text_, value);
    return *this;
}

GoldenText& GoldenText::field(std::string_view name, const std::optional<std::string>& value) {
    // The missing "=" keeps an absent value apart from an empty one: "lang-" against "lang=".
    if (!value) {
        text_ += '\t';
        text_ += name;
        text_ += '-';
        return *this;
    }
    return field(name, std::string_view(*value));
}

GoldenText& GoldenText::field(std::string_view name, int64_t value) {
    return field(name, std::string_view(std::to_string(value)));
}

GoldenText& GoldenText::field(std::string_view name, bool value) {
    return field(name, std::string_view(value ? "1" : "0"));
}

::testing::AssertionResult matchesGoldenFile(const GoldenText& result, const std::string& name) {
    const std::string path = goldenPath(name);
    const std::string actual = result.text() + "\n";
    // Any value other than "1" leaves the comparison on.
    if (const char* write = std::getenv("ONDREL_WRITE_GOLDEN"); write && std::string(write) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "no golden file " << path;
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (expected == actual) return ::testing::AssertionSuccess();

    const std::vector<std::string> want = splitOn(expected, '\n');
    const std::vector<std::string> got = splitOn(actual, '\n');
    // Runs to the longer side, so a missing or surplus line is reported against "(nothing)".
    for (size_t line = 0; line < std::max(want.size(), got.size()); ++line) {
        const std::string w = line < want.size() ? want[line] : "(nothing)";
        const std::string g = line < got.size() ? got[line] : "(nothing)";
        if (w == g) continue;
        const std::vector<std::string> wantFields = splitOn(w, '\t');
        const std::vector<std::string> gotFields = splitOn(g, '\t');
        for (size_t f = 0; f < std::max(wantFields.size(), gotFields.size()); ++f) {
            const std::string wf = f < wantFields.size() ? wantFields[f] : "(nothing)";
            const std::string gf = f < gotFields.size() ? gotFields[f] : "(nothing)";
            if (wf != gf)
                return ::testing::AssertionFailure()
                       << name << " line " << line + 1 << " (" << (gotFields.empty() ? w : gotFields[0])
                       << "): expected " << wf << ", got " << gf;
        }
    }
    // Reached when the texts differ but their split lines do not, as when the file lacks its final
    // line break.
    return ::testing::AssertionFailure() << name << " differs";
}

} // namespace ondrel::test
