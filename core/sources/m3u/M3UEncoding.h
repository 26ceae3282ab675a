#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel::m3u {

// The text of a playlist as UTF-8. nullopt when it is valid UTF-8 already: such a text is
// never touched, so its fingerprint stays what it was. A text in a legacy encoding (a
// Cyrillic or Latin playlist saved by an old editor) is converted from the encoding ICU's
// charset detection names; a UTF-8 text with a few stray bytes, or one whose encoding cannot
// be told, gets U+FFFD for each ill-formed sequence.
std::optional<std::string> playlistUtf8(std::string_view bytes);

} // namespace ondrel::m3u
