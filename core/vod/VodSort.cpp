/*
 * Converts sort modes to their stored texts and back by searching one table, so both directions
 * agree on every entry.
 */
#include "core/vod/VodSort.h"

#include <array>
#include <utility>

namespace ondrel {
namespace {

constexpr std::array<std::pair<VodSort, const char*>, 6> kRaw{{
    {VodSort::standard, "std"},
    {VodSort::newest, "new"},
    {VodSort::az, "az"},
    {VodSort::za, "za"},
    {VodSort::year, "year"},
    {VodSort::rate, "rate"},
}};

} // namespace

const char* raw(VodSort sort) {
    for (const auto& [mode, text] : kRaw)
        if (mode == sort) return text;
    // Reached only by an enum value without a table entry.
    return "std";
}

std::optional<VodSort> vodSortFromRaw(std::string_view text) {
    for (const auto& [mode, raw] : kRaw)
        if (text == raw) return mode;
    return std::nullopt;
}

} // namespace ondrel
