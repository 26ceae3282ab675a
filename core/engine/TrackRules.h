#pragma once

#include "core/engine/MediaTrack.h"
#include "core/engine/StreamInfo.h"
#include "core/engine/TrackInfo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// How the engine reads the player's track lists and track information into its tracks and
// its stream description. Pure rules; texts are UTF-8.
struct TrackRules {
    // The language in the last "[...]" of a track name, without its spaces and tabs.
    static std::optional<std::string> bracketLang(std::string_view name);
    // A four-character codec code as text without its spaces and tabs, each byte that starts
    // no well-formed UTF-8 sequence read as U+FFFD, a leading byte-order mark dropped; "?" for 0.
    static std::string fourcc(uint32_t code);
    // One track from the player's index and name and the position-th track information of
    // its type (none past the end of the list).
    static MediaTrack meta(const std::vector<TrackInfo>& infos, size_t position, int index,
                           const std::string& name);
    // The tracks of one list: indexes and names paired up to the shorter list; the n-th real
    // track takes the n-th information of its type. Subtitles get no channels.
    static std::vector<MediaTrack> tracks(const TrackChoices& choices, const std::vector<TrackInfo>& infos,
                                          bool subtitles);
    // Describes the video and audio tracks into `info`; a kind with no track keeps its text.
    static void describeTracks(const std::vector<TrackInfo>& infos, StreamInfo& info);
};

} // namespace ondrel
