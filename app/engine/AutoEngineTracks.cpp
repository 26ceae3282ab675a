/*
 * Turns the player's track choices and raw track information into MediaTrack entries, and into the
 * video and audio texts of a StreamInfo. tracks walks the choices and has meta fill each real
 * entry, which falls back to the name where the information gives no language. Both this path and
 * describeTracks write codecs through fourcc, so a codec reads the same in the track lists and in
 * the stream texts.
 */
#include "app/engine/AutoEngine.h"
#include "app/engine/VlcReaders.h"

#include <QStringList>

namespace ondrel {
namespace {

// Spaces (every space separator) and tabs; line breaks stay.
bool isBlank(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

} // namespace

// Reads the language from the last brackets in a name: "Track 1 - [ German ]" gives "German".
// Blank brackets, or a last "[" that follows the last "]", give none.
std::optional<QString> AutoEngine::bracketLang(const QString& name) {
    const qsizetype open = name.lastIndexOf(QLatin1Char('['));
    const qsizetype close = name.lastIndexOf(QLatin1Char(']'));
    if (open < 0 || close < 0 || open >= close) return std::nullopt;
    const QString language = trimmedBlanks(name.mid(open + 1, close - open - 1));
    if (language.isEmpty()) return std::nullopt;
    return language;
}

QString AutoEngine::fourcc(uint32_t code) {
    if (code == 0) return QStringLiteral("?");
    // The lowest byte is the first character: 0x6134706d gives "mp4a". Codes padded with spaces
    // lose them in the trim below.
    const char bytes[4] = {static_cast<char>(code & 0xff), static_cast<char>((code >> 8) & 0xff),
                           static_cast<char>((code >> 16) & 0xff), static_cast<char>((code >> 24) & 0xff)};
    // Invalid UTF-8 becomes the replacement character.
    return trimmedBlanks(QString::fromUtf8(bytes, 4));
}

MediaTrack AutoEngine::meta(const std::vector<TrackInfo>& infos, size_t position, int index,
                            const QString& name) {
    // A choice without matching information gets an empty one: its codec becomes "?", its channels
    // 0, and its language can come only from the name.
    const TrackInfo info = position < infos.size() ? infos[position] : TrackInfo{};
    MediaTrack track;
    track.id = index;
    track.name = name;
    track.lang = (info.language && !info.language->isEmpty()) ? info.language : bracketLang(name);
    const QString description = info.description.value_or(QString());
    track.forced = (name + description).toLower().contains(QLatin1StringView("forced"));
    track.codec = fourcc(info.codec.value_or(0));
    track.channels = static_cast<int>(info.channels.value_or(0));
    return track;
}

std::vector<MediaTrack> AutoEngine::tracks(const TrackChoices& choices, const std::vector<TrackInfo>& infos,
                                           bool subtitles) {
    std::vector<MediaTrack> out;
    // The two lists run in parallel; entries beyond the shorter one are left out.
    const size_t count = std::min(choices.indexes.size(), choices.names.size());
    size_t position = 0;
    for (size_t i = 0; i < count; ++i) {
        const int index = choices.indexes[i];
        const QString& name = choices.names[i];
        if (index < 0) {
            // The player's switch-off entry has no track information of its own.
            out.push_back(MediaTrack{index, name, std::nullopt, false, QString(), 0});
            continue;
        }
        // The position advances only for real tracks. With indexes -1, 3 and 5, entry 3 takes
        // infos[0] and entry 5 takes infos[1]; using i would shift each by one.
        MediaTrack track = meta(infos, position++, index, name);
        if (subtitles) track.channels = 0;
        out.push_back(std::move(track));
    }
    return out;
}

// Builds texts such as "h264 1920×1080" and "mp4a 2ch 48kHz", joining several tracks with commas.
// A type with no tracks leaves its field as it was.
void AutoEngine::describeTracks(const std::vector<TrackInfo>& infos, StreamInfo& info) {
    QStringList video;
    QStringList audio;
    for (const TrackInfo& track : infos) {
        const QString codec = fourcc(track.codec.value_or(0));
        if (track.type == TrackInfo::Type::video) {
            const int64_t width = track.width.value_or(0);
            const int64_t height = track.height.value_or(0);
            video << (width > 0 ? codec + QStringLiteral(" %1\u00D7%2").arg(width).arg(height) : codec);
        } else if (track.type == TrackInfo::Type::audio) {
            const int64_t channels = track.channels.value_or(0);
            const int64_t rate = track.rate.value_or(0);
            // Whole kilohertz only: 44100 Hz reads as 44kHz.
            audio << (channels > 0 ? codec + QStringLiteral(" %1ch %2kHz").arg(channels).arg(rate / 1000)
                                   : codec);
        }
    }
    if (!video.isEmpty()) info.video = video.join(QStringLiteral(", "));
    if (!audio.isEmpty()) info.audio = audio.join(QStringLiteral(", "));
}

void AutoEngine::describeTracks(libvlc_media_t* media, StreamInfo& info) {
    if (!media) return;
    describeTracks(readTrackInfo(media), info);
}

} // namespace ondrel
