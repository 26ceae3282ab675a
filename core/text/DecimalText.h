#pragma once

#include <optional>
#include <string_view>

// Numbers written as plain decimal text, as environment switches and stored keys carry them;
// whole numbers read with numtext::readInteger (core/base/NumberText.h).
namespace ondrel::DecimalText {

// An optional sign and decimal digits with at most one point; no exponent, no spaces.
std::optional<double> readNumber(std::string_view text);

} // namespace ondrel::DecimalText
