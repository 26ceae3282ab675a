/*
 * Turns a list of seasons with their episodes into one JSON text and back. The text is an array of
 * season objects, each with its episodes in an inner array, and encode and decode must agree on
 * the short keys. Small readers fetch one field each and throw on a missing key or a wrong type;
 * decode catches that and gives up the whole text, so a caller gets the complete tree or nothing.
 */
#include "core/vod/SeriesTreeCodec.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace ondrel::SeriesTreeCodec {

using nlohmann::json;

namespace {

// An absent value leaves its key out instead of writing null; optionalText reads both as absent,
// so absence survives the round trip.
void putOptional(json& object, const char* key, const std::optional<std::string>& value) {
    if (value) object[key] = *value;
}

const json& required(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end()) throw std::invalid_argument(key);
    return *found;
}

std::string requiredText(const json& object, const char* key) {
    const json& value = required(object, key);
    if (!value.is_string()) throw std::invalid_argument(key);
    return value.get<std::string>();
}

int64_t requiredInt(const json& object, const char* key) {
    const json& value = required(object, key);
    // True for signed and unsigned storage but not for floats: 3 passes, 3.0 is refused.
    if (!value.is_number_integer()) throw std::invalid_argument(key);
    // The reader keeps numbers above the signed range as unsigned; they would wrap.
    if (value.is_number_unsigned() &&
        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        throw std::out_of_range(key);
    return value.get<int64_t>();
}

std::optional<std::string> optionalText(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw std::invalid_argument(key);
    return found->get<std::string>();
}

// The first bad field throws and ends the whole decode; no episode is skipped or handed on half
// filled.
EpisodeRef readEpisode(const json& object) {
    if (!object.is_object()) throw std::invalid_argument("episode");
    EpisodeRef episode;
    episode.id = requiredText(object, "id");
    episode.season = requiredInt(object, "s");
    episode.episode = requiredInt(object, "e");
    episode.title = requiredText(object, "t");
    episode.plot = optionalText(object, "p");
    episode.poster = optionalText(object, "img");
    episode.durationSecs = requiredInt(object, "dur");
    episode.releaseDate = optionalText(object, "rd");
    episode.streamUrl = requiredText(object, "url");
    return episode;
}

} // namespace

std::optional<std::string> encode(const std::vector<SeasonRef>& seasons) {
    try {
        json document = json::array();
        for (const SeasonRef& season : seasons) {
            json episodes = json::array();
            for (const EpisodeRef& episode : season.episodes) {
                // Each inner list is a pair that starts with a string, so the library builds an
                // object here and not an array.
                json object = {
                    {"id", episode.id},   {"s", episode.season},         {"e", episode.episode},
                    {"t", episode.title}, {"dur", episode.durationSecs}, {"url", episode.streamUrl}};
                putOptional(object, "p", episode.plot);
                putOptional(object, "img", episode.poster);
                putOptional(object, "rd", episode.releaseDate);
                episodes.push_back(std::move(object));
            }
            document.push_back({{"n", season.number}, {"name", season.name}, {"eps", std::move(episodes)}});
        }
        // Strict: text that is not valid UTF-8 cannot be written.
        return document.dump();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<SeasonRef>> decode(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        json document = json::parse(*text);
        // Well-formed JSON can still be an object or a bare number. An empty array passes and
        // gives an empty list, which is not the same as absent.
        if (!document.is_array()) return std::nullopt;
        std::vector<SeasonRef> seasons;
        for (const json& object : document) {
            if (!object.is_object()) return std::nullopt;
            SeasonRef season;
            season.number = requiredInt(object, "n");
            season.name = requiredText(object, "name");
            const json& episodes = required(object, "eps");
            if (!episodes.is_array()) return std::nullopt;
            for (const json& episode : episodes)
                season.episodes.push_back(readEpisode(episode));
            seasons.push_back(std::move(season));
        }
        return seasons;
    } catch (const std::exception&) {
        // Parse errors and the exceptions of the readers all derive from std::exception and end
        // here as absent.
        return std::nullopt;
    }
}

} // namespace ondrel::SeriesTreeCodec
