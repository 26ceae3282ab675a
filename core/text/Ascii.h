#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ASCII-only helpers for protocol texts (header names, schemes, keywords): they never look
// beyond A-Z, so other bytes, UTF-8 included, compare as they are.
namespace ondrel::text {

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

std::string asciiLowered(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
bool containsIgnoringAsciiCase(std::string_view text, std::string_view needle);

// Cuts spaces and tabs at both ends.
std::string_view trimSpacesTabs(std::string_view text);
// Cuts every byte found in `characters` at both ends.
std::string_view trimAscii(std::string_view text, std::string_view characters);

} // namespace ondrel::text
