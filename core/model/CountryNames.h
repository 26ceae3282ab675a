#pragma once

#include <string>

// The name of a country by its two-letter code in a language, for the country rail's tooltips
// and heading. A key that is no country code (the all and other keys) reads as its own text.
namespace ondrel::CountryNames {

std::string name(const std::string& code, const std::string& lang);

} // namespace ondrel::CountryNames
