/*
 * Reads the player's track lists and track information into MediaTrack records and into the
 * stream's description texts. A list entry finds its information by counting the entries with a
 * non-negative index, so the infos given to tracks must hold one type only, in the order of the
 * list. describeTracks instead takes the mixed list and sorts it by type itself. Both spell codecs
 * through fourcc, and nothing is kept between calls.
 */
#include "core/engine/TrackRules.h"

#include "core/text/Ascii.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <algorithm>

namespace ondrel {
namespace {

// The length a UTF-8 sequence with this first byte has; 0 for a byte that starts none.
size_t lengthFrom(unsigned char lead) {
    // Judges by the first byte alone: 0xC0 or 0xFF, which begin no valid sequence, still get a
    // length here and are turned down by the validity check in replacingEachBadByte.
    if (lead < 0x80) return 1;
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 2;
    return lead < 0xF0 ? 3 : 4;
}

// The bytes as UTF-8, every byte that starts no well-formed sequence replaced by U+FFFD and
// a byte-order mark at the start dropped.
std::string replacingEachBadByte(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::string out;
    while (!bytes.empty()) {
        size_t length = lengthFrom(static_cast<unsigned char>(bytes.front()));
        // A sequence cut off by the end of the text counts as bad too. Only its first byte is then
        // dropped, so a good character behind it survives: the bytes C3 41 give U+FFFD and "A".
        if (length > bytes.size() || !text::isValidUtf8(bytes.substr(0, length))) length = 0;
        if (length == 0) {
            text::appendUtf8(out, 0xFFFD);
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

} // namespace

std::optional<std::string> TrackRules::bracketLang(std::string_view name) {
    // Both searches run from the end, so "Audio [x] [de]" gives "de", while "a] [b" gives nothing
    // because its last "[" stands after its last "]".
    const size_t open = name.rfind('[');
    const size_t close = name.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || open >= close)
        return std::nullopt;
    const std::string_view language = text::trimBlanks(name.substr(open + 1, close - open - 1));
    if (language.empty()) return std::nullopt;
    return std::string(language);
}

std::string TrackRules::fourcc(uint32_t code) {
    if (code == 0) return "?";
    // The lowest byte is the first character: 0x34363268 gives "h264".
    const char bytes[4] = {static_cast<char>(code & 0xff), static_cast<char>((code >> 8) & 0xff),
                           static_cast<char>((code >> 16) & 0xff), static_cast<char>((code >> 24) & 0xff)};
    return std::string(text::trimBlanks(replacingEachBadByte(std::string_view(bytes, 4))));
}

MediaTrack TrackRules::meta(const std::vector<TrackInfo>& infos, size_t position, int index,
                            const std::string& name) {
    // Past the end an empty record stands in, so the track is still listed, with codec "?", 0
    // channels and a language only if its name has one in brackets.
    const TrackInfo info = position < infos.size() ? infos[position] : TrackInfo{};
    MediaTrack track;
    track.id = index;
    track.name = name;
    // An empty language text counts as absent. As bracketLang gives no empty text either, lang is
    // either unset or holds something.
    track.lang = (info.language && !info.language->empty()) ? info.language : bracketLang(name);
    // No letter outside ASCII lower-cases to one of "forced", so ASCII case is all there is.
    track.forced = text::containsIgnoringAsciiCase(name + info.description.value_or(""), "forced");
    track.codec = fourcc(info.codec.value_or(0));
    track.channels = static_cast<int>(info.channels.value_or(0));
    return track;
}

std::vector<MediaTrack> TrackRules::tracks(const TrackChoices& choices, const std::vector<TrackInfo>& infos,
                                           bool subtitles) {
    std::vector<MediaTrack> out;
    const size_t count = std::min(choices.indexes.size(), choices.names.size());
    // Counts real tracks only: with the indexes -1, 0, 1 the last two entries take infos[0] and
    // infos[1]. Using i here would shift each track to its neighbour's information.
    size_t position = 0;
    for (size_t i = 0; i < count; ++i) {
        const int index = choices.indexes[i];
        const std::string& name = choices.names[i];
        if (index < 0) {
            // The player's switch-off entry has no track information of its own.
            out.push_back(MediaTrack{index, name, std::nullopt, false, std::string(), 0});
            continue;
        }
        MediaTrack track = meta(infos, position++, index, name);
        if (subtitles) track.channels = 0;
        out.push_back(std::move(track));
    }
    return out;
}

void TrackRules::describeTracks(const std::vector<TrackInfo>& infos, StreamInfo& info) {
    std::vector<std::string> video;
    std::vector<std::string> audio;
    for (const TrackInfo& track : infos) {
        const std::string codec = fourcc(track.codec.value_or(0));
        if (track.type == TrackInfo::Type::video) {
            const int64_t width = track.width.value_or(0);
            const int64_t height = track.height.value_or(0);
            // The width alone decides: 1920 without a height gives "h264 1920×0", a height without
            // a width just "h264".
            video.push_back(
                width > 0 ? codec + " " + std::to_string(width) + "\u00D7" + std::to_string(height) : codec);
        } else if (track.type == TrackInfo::Type::audio) {
            const int64_t channels = track.channels.value_or(0);
            const int64_t rate = track.rate.value_or(0);
            // Whole kilohertz, the fraction dropped: 44100 gives "44kHz", and an absent rate gives
            // "0kHz".
            audio.push_back(channels > 0 ? codec + " " + std::to_string(channels) + "ch " +
                                               std::to_string(rate / 1000) + "kHz"
                                         : codec);
        }
    }
    if (!video.empty()) info.video = joined(video);
    if (!audio.empty()) info.audio = joined(audio);
}

} // namespace ondrel
