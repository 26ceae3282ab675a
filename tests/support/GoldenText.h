#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel::test {

// A result written as text, one record a line and its fields separated by tabs, so that a
// comparison with a golden file names the record and the field that differ.
class GoldenText {
public:
    // Starts a record: "<kind> <index>".
    GoldenText& record(std::string_view kind, size_t index);
    GoldenText& field(std::string_view name, std::string_view value);
    GoldenText& field(std::string_view name, const std::string& value) {
        return field(name, std::string_view(value));
    }
    GoldenText& field(std::string_view name, const char* value) {
        return field(name, std::string_view(value));
    }
    // An absent value is written "-", a present one "=" and the value.
    GoldenText& field(std::string_view name, const std::optional<std::string>& value);
    GoldenText& field(std::string_view name, int64_t value);
    GoldenText& field(std::string_view name, int value) { return field(name, static_cast<int64_t>(value)); }
    GoldenText& field(std::string_view name, size_t value) {
        return field(name, static_cast<int64_t>(value));
    }
    GoldenText& field(std::string_view name, bool value);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Compares with tests/fixtures/golden/<name>.txt and names the first record and field that
// differ. With ONDREL_WRITE_GOLDEN=1 in the environment it writes the file instead.
::testing::AssertionResult matchesGoldenFile(const GoldenText& result, const std::string& name);

} // namespace ondrel::test
