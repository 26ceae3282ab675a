/*
 * Copies what libVLC reports about tracks into the program's own structs, so callers hold no
 * libVLC memory. Media tracks come from the media object, while the audio and subtitle choices
 * come from the player and share one list walker. Texts pass through a UTF-8 repair on the way,
 * and the libVLC lists are released here once they are copied.
 */
#include "app/engine/VlcReaders.h"

#include <QString>
#include <vlc/vlc.h>

namespace ondrel {
namespace {

// The player's text as well-formed UTF-8: what is not read as UTF-8 becomes U+FFFD.
std::string wellFormed(const char* value) {
    return QString::fromUtf8(value).toStdString();
}

// Keeps an absent text apart from an empty one: null gives nullopt, "" gives an empty string.
std::optional<std::string> text(const char* value) {
    if (!value) return std::nullopt;
    return wellFormed(value);
}

TrackInfo::Type typeOf(libvlc_track_type_t type) {
    switch (type) {
    case libvlc_track_audio:
        return TrackInfo::Type::audio;
    case libvlc_track_video:
        return TrackInfo::Type::video;
    case libvlc_track_text:
        return TrackInfo::Type::text;
    default:
        return TrackInfo::Type::unknown;
    }
}

// Takes over the list and releases it, so the caller must not touch it afterwards. Indexes and
// names grow together: names[i] belongs to indexes[i], which is why an entry without a name still
// adds an empty string.
TrackChoices choices(libvlc_track_description_t* list) {
    TrackChoices out;
    for (auto* entry = list; entry; entry = entry->p_next) {
        out.indexes.push_back(entry->i_id);
        out.names.push_back(entry->psz_name ? wellFormed(entry->psz_name) : std::string());
    }
    if (list) libvlc_track_description_list_release(list);
    return out;
}

} // namespace

std::vector<TrackInfo> readTrackInfo(libvlc_media_t* media) {
    std::vector<TrackInfo> out;
    if (!media) return out;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    for (unsigned i = 0; i < count; ++i) {
        const libvlc_media_track_t& track = *tracks[i];
        TrackInfo info;
        info.type = typeOf(track.i_type);
        info.codec = track.i_codec;
        info.language = text(track.psz_language);
        info.description = text(track.psz_description);
        // The audio and video pointers share a union in libVLC's track struct, so the type has to
        // be checked before either is read.
        if (track.i_type == libvlc_track_audio && track.audio) {
            info.channels = track.audio->i_channels;
            info.rate = track.audio->i_rate;
        } else if (track.i_type == libvlc_track_video && track.video) {
            info.width = track.video->i_width;
            info.height = track.video->i_height;
            info.sarNum = track.video->i_sar_num;
            info.sarDen = track.video->i_sar_den;
        }
        out.push_back(std::move(info));
    }
    if (tracks) libvlc_media_tracks_release(tracks, count);
    return out;
}

TrackChoices readAudioChoices(libvlc_media_player_t* player) {
    if (!player) return {};
    return choices(libvlc_audio_get_track_description(player));
}

TrackChoices readSubtitleChoices(libvlc_media_player_t* player) {
    if (!player) return {};
    return choices(libvlc_video_get_spu_description(player));
}

} // namespace ondrel
