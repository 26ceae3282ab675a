#pragma once

#include <string>

// Names of the country rail's codes: two- and three-letter country codes, region codes,
// three-letter language codes and the rail's special keys.
namespace ondrel::CountryNames {

// The German name of a rail code, whatever the user's language: the all key is "Alle", the
// other (empty) key "Andere"; aliases ("USA", "UK", "EX-YU") are read first, then the region
// table, the language table, the region names of the German locale; an unknown code comes
// back upper-cased.
std::string name(const std::string& code);

// The name of a country by its two-letter code in a language, for the live screen's rail
// tooltips and heading. A key that is no country code (the all and other keys) reads as its
// own text.
std::string name(const std::string& code, const std::string& lang);

} // namespace ondrel::CountryNames
