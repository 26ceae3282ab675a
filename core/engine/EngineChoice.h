#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The choice between the platform's own media player and libVLC, with the platform player's
// error and codec names read the way libVLC's side needs them. Pure rules.
namespace ondrel::EngineChoice {

enum class Kind { av, vlc };

// "av", "vlc".
std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRaw(std::string_view raw);

inline constexpr std::string_view prefKey = "playback_engine";
inline constexpr std::array<std::string_view, 4> avExtensions{"m3u8", "mp4", "m4v", "mov"};
// The only schemes the platform player is given.
inline constexpr std::array<std::string_view, 3> avSchemes{"http", "https", "file"};

// libVLC unless the preference leaves the choice open, the platform player has not failed
// on this item, and the URL is an http, https or file address of a kind it plays.
Kind pick(std::string_view url, const std::optional<std::string>& pref, bool avFailed);

// A 4xx or 5xx status as it is, else one named in the comment after "HTTP" or "status code".
std::optional<int> httpCode(int64_t statusCode, const std::optional<std::string>& comment);

// The platform's codec name in libVLC's words; "?" for an empty name.
std::string vlcCodecName(std::string_view name);

// The scheme of an address in lower case, absent when it has none; its path's last
// component's extension in lower case, empty when it has none. Exposed for the tests.
std::optional<std::string> schemeOf(std::string_view url);
std::string pathExtension(std::string_view url);

} // namespace ondrel::EngineChoice
