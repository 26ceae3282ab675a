#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel::text {

// One match: the whole match and its capture groups, as UTF-8 texts, with positions in
// UTF-16 code units of the searched text (as the rules count them). A group that did not
// take part is std::nullopt.
struct RegexMatch {
    size_t start16 = 0;
    size_t end16 = 0;
    std::vector<std::optional<std::string>> groups; // groups[0] is the whole match
    // [start, end) of each group in UTF-16 code units; {npos, npos} for a group that took no part.
    std::vector<std::pair<size_t, size_t>> ranges16;
    const std::string& text() const { return *groups[0]; }
};

// An ICU regular expression, compiled once (patterns use ICU syntax: look-behind, \p{L}).
// Const member functions are safe to call from several threads at once.
class Regex {
public:
    // AsciiSpace: every "\s" of the pattern stands for the six ASCII white-space characters
    // only, so that a no-break space never counts as a gap.
    enum Flags : unsigned { None = 0, CaseInsensitive = 1, Multiline = 2, DotAll = 4, AsciiSpace = 8 };

    // Throws std::invalid_argument with ICU's error name for a bad pattern.
    explicit Regex(std::string_view pattern, unsigned flags = None);

    // The pattern as AsciiSpace compiles it.
    static std::string withAsciiSpace(std::string_view pattern);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool search(std::string_view text) const;       // a match anywhere
    bool matchesWhole(std::string_view text) const; // the whole text matches
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // ICU replacement syntax: $1 refers to a group.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;
    std::string replaceFirst(std::string_view text, std::string_view replacement) const;

    // The same over UTF-16 text, without a conversion (lone surrogates are matched as they are).
    bool search(std::u16string_view text) const;
    bool matchesWhole(std::u16string_view text) const;
    std::optional<RegexMatch> firstMatch(std::u16string_view text) const;
    std::vector<RegexMatch> allMatches(std::u16string_view text) const;
    std::u16string replaceAll(std::u16string_view text, std::u16string_view replacement) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ondrel::text
