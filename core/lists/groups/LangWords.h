#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Leading language words of group and channel titles ('ARABIC | News', '(english) Movies').
namespace ondrel::LangWords {

struct Lead {
    std::string head;
    std::string word;
    std::vector<std::string> before;
    std::string code;
    std::string rest;
    bool operator==(const Lead&) const = default;
};

// The same answer in UTF-16 units, for the splitter.
struct Lead16 {
    std::u16string head;
    std::u16string word;
    std::vector<std::u16string> before;
    std::u16string code;
    std::u16string rest;
    bool operator==(const Lead16&) const = default;
};

// Folded word to its two-letter code.
const std::unordered_map<std::u16string, std::u16string>& code();

bool isSep(char16_t u);
bool isBar(char16_t u);

std::u16string fold(std::u16string_view w);
std::string fold(std::string_view w);
// The code of a word through its folded form.
std::optional<std::u16string> codeOfWord(std::u16string_view w);

std::optional<Lead16> lead(std::u16string_view s);
std::optional<Lead> lead(std::string_view s);

std::optional<size_t> indexOf(std::u16string_view haystack, std::u16string_view needle);

std::u16string toCode(std::u16string_view s);
std::string toCode(std::string_view s);

} // namespace ondrel::LangWords
