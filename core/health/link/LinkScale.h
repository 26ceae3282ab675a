#pragma once

#include "core/health/link/LinkInputs.h"
#include "core/health/link/LinkResult.h"

#include <optional>
#include <string>
#include <string_view>

// The score rules of the link model.
namespace ondrel::LinkScale {

LinkResult evaluate(const LinkInputs& inputs);
// Share of the usual capacity to a score; 0 up to 0.3 and for NaN, 1 from 0.9.
double mapQ(double v);
// Headroom to a score cap: 0.25 at 1.4, rising linearly to 1 at 2.
double mapH(double h);
// A contracted line rate written by a person ("100", "50,5", "100f") in Mbit/s; none for
// anything that is not a finite positive decimal number.
std::optional<double> parseContract(std::optional<std::string_view> text);
// The shared speed-number form.
std::string formatMbps(double mbps, char decimalSep);

} // namespace ondrel::LinkScale
