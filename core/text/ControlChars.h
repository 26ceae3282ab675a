#pragma once

#include <string>
#include <string_view>

// Names and titles from providers carry characters no view should draw and no list should
// keep: terminal controls, NUL, and marks that turn the direction of the text around them.
namespace ondrel::text {

// Whether the text holds a character that withoutControls changes.
bool hasControls(std::string_view utf8);

// The text without C0 controls, DEL, C1 controls (U+0080..U+009F) and the bidirectional
// embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069). Tabs and line breaks
// (U+0009..U+000D, U+0085, U+2028, U+2029) become a space, so the words around them stay
// apart. Every other byte, an ill-formed one too, stays as it is.
std::string withoutControls(std::string_view utf8);

} // namespace ondrel::text
