#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The alphabetical order of titles in one language: case and accents do not count, digits are
// no numbers ("Film 10" before "Film 9"), equal titles keep their order in both directions.
// Shared by the film and series lists and the live list.
namespace ondrel::TitleCollation {

// The text from its first letter or number on; the whole text when it has neither.
std::string fromFirstLetterOrNumber(std::string_view text);

// The positions 0 to n - 1 ordered by textOf(position) under the collation of the language code
// (the root collation for a code ICU does not know). Each text is asked for once and keyed
// once, in slices side by side.
std::vector<uint32_t> order(size_t n, const std::function<std::string(size_t)>& textOf,
                            const std::string& lang, bool descending);

} // namespace ondrel::TitleCollation
