#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Keys under which copies of one channel meet: the same programme listed with a country
// prefix, a quality or VIP tag, in another spelling of its number. Pure functions.
namespace ondrel::ChannelVariant {

// Invisible marks removed, unusual spaces and line breaks made plain spaces.
std::string prep(std::string_view text);
// Whether prep would change the text.
bool needsPrep(std::string_view text);

// The name's significant words joined by single spaces: no country prefix, quality or VIP
// tags, "+" spelled "plus", no word "tv" unless nothing else remains, number words as
// digits when there are two words or more. `harfRakam` also splits words where letters and
// digits meet; `keepMask` keeps "*" as a word character. Possibly empty.
std::string normName(std::string_view name, bool harfRakam = true, bool keepMask = false);
// The same from a text already prepared and in search normal form (saves normalizing twice).
std::string normNameOfNormalized(std::string_view normalized, bool harfRakam, bool keepMask);

// A short scope that keeps copies of different countries apart: a 2-4 letter prefix of the
// name before ":" or ">", else of the group before "➾", else the group's first three units.
std::string regionKey(std::string_view name, const std::optional<std::string>& group);
// The two halves of regionKey: the name's own prefix, if any, else the group's part (which
// callers may work out once per group).
std::optional<std::string> regionKeyOfName(std::string_view name);
std::string regionKeyOfGroup(std::string_view group);

// Every word of the name, nothing removed.
std::string fullFold(std::string_view text);

// Region key and name words in one text: regionKey + "|" + normName.
std::string key(std::string_view name, const std::optional<std::string>& group);

// The name's words as the wildcard index compares them.
std::vector<std::string> plainWords(std::string_view name);
// The words of a name with an inner "*" wildcard; absent when the name cannot serve as a mask.
std::optional<std::vector<std::string>> maskedWords(std::string_view name);

// "+" spelled "plus" and number words as digits when there are two words or more.
std::string numberWords(std::string_view text);

} // namespace ondrel::ChannelVariant
