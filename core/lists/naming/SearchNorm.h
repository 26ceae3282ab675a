#pragma once

#include <string>
#include <string_view>

namespace ondrel {

// The one normal form in which names and titles are compared and searched. Stored with
// films, series and programmes, so its rules must never drift.
namespace SearchNorm {

// Version of the normal form. Stores keep the version their norms were written with and
// compute them again when it moves.
inline constexpr int normVer = 3;

// Lower-cased (German locale), a few letters folded to plain Latin, canonically decomposed
// without non-spacing marks, trimmed. Pure; never fails.
std::string normalize(std::string_view text);

// The two roads of normalize, open so that tests can hold them to one result: pure ASCII
// takes the short one, which only lower-cases and trims.
bool takesAsciiPath(std::string_view text);
std::string asciiForm(std::string_view text);
std::string fullForm(std::string_view text);

} // namespace SearchNorm

} // namespace ondrel
