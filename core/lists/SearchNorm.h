#pragma once

#include <string>
#include <string_view>

namespace ondrel {

// The one normal form in which names and titles are compared and searched. Stored with
// films, series and programmes, so its rules must never drift.
namespace SearchNorm {

// Version of the normal form.
inline constexpr int normVer = 3;

// Lower-cased (German locale), a few letters folded to plain Latin, canonically decomposed
// without non-spacing marks, trimmed. Pure; never fails.
std::string normalize(std::string_view text);

} // namespace SearchNorm

} // namespace ondrel
