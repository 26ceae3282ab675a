#pragma once

#include <optional>
#include <string>

namespace ondrel::VodView {

// The hero band's meta line before the first title's details have loaded: the first four
// characters of the year, "★ " and the rating's display form, the genre; empty parts dropped,
// the rest joined by two spaces, a middle dot and two spaces. Empty when nothing is left.
std::string bandMeta(const std::optional<std::string>& year, const std::optional<std::string>& rating,
                     const std::optional<std::string>& genre);

} // namespace ondrel::VodView
