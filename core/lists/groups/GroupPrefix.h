#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A self-contained recogniser of a leading code prefix in a group or category title
// ("DE | SPORT", "[FR] Cinema", "EX-YU: Filme") with its display helpers and the colour of
// the code chip. Needs no tables and no learned hints.
namespace ondrel::GroupPrefix {

// Sets the code off from the text on screen: one no-break space.
inline constexpr std::string_view gap = "\u00A0";

struct Disp {
    std::string text;
    size_t codeEnd = 0; // UTF-16 units at the start of text that belong to the code
    bool operator==(const Disp&) const = default;
};

struct Lbl {
    std::optional<std::string> code;
    std::string text;
    bool operator==(const Lbl&) const = default;

    Disp display() const;
};

bool isStrong(char32_t c);
bool isWeak(char32_t c);

// The leading code as written and the rest, or nothing.
std::optional<std::pair<std::string, std::string>> parsePrefix(std::string_view title);

Lbl of(std::string_view title, bool plain = false);
Disp display(std::string_view title);

// The code of a film or series title's prefix, else of its category's prefix.
std::optional<std::string> vodCode(std::string_view title, const std::optional<std::string>& category);
Disp vodDisplay(std::string_view title, const std::optional<std::string>& code);

// Colours are 0xRRGGBB. Relative luminance and contrast ratio after WCAG 2.0.
double luminance(uint32_t rgb);
double contrast(uint32_t a, uint32_t b);
// On a focused row an accent that reads badly on the focus fill gives way to the focus text colour.
uint32_t prefixColor(bool focused, uint32_t accent, uint32_t focusFill, uint32_t focusText);

} // namespace ondrel::GroupPrefix
