/*
 * Turns the JSON answers about one film or one series into typed records. vodInfo and seriesInfo
 * build the address with api, fetch the body with get and hand the parsed root to parseVodInfo or
 * parseSeriesInfo. Those read their fields through the small helpers below, so that missing and
 * blank texts both end up as absent. For a series the season names are collected first, then the
 * episode lists are put in numeric order, and the two are joined by season number.
 */
#include "core/json/JsonFields.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/text/ControlChars.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace ondrel {

namespace {

using Json = nlohmann::json;

// The pointer leads into the given object and lives only as long as it does. A value that is no
// object answers null, so callers need not check the type first.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The present text of a key: absent when blank or "null".
std::optional<std::string> present(const Json& object, std::string_view key) {
    return XtreamClient::nb(optString(object, key));
}

// A present name, stored without control characters; absent when nothing else was in it.
std::optional<std::string> presentName(const Json& object, std::string_view key) {
    const std::optional<std::string> name = present(object, key);
    return name ? XtreamClient::nb(text::withoutControls(*name)) : std::nullopt;
}

// The first element of an array key, by the same text rule.
std::optional<std::string> firstOfArray(const Json& object, std::string_view key) {
    const Json* a = member(object, key);
    // An empty array has to be ruled out before front(), which is undefined on it. Only the first
    // element counts: if it is blank, later ones are not tried.
    if (!a || !a->is_array() || a->empty()) return std::nullopt;
    return XtreamClient::nb(JsonRead::text(a->front()));
}

// Tries the keys in the order given and looks up no more once one has text: for "plot",
// "description" the second is read only when the first is absent or blank.
template <typename... Keys>
std::optional<std::string> firstPresent(const Json& object, Keys... keys) {
    std::optional<std::string> out;
    ((out ? void() : void(out = present(object, keys))), ...);
    return out;
}

// A zero rating counts as no rating. The comparison is by text, so "0" and "0.0" are dropped while
// "0.00" would stay.
std::optional<std::string> rating(const Json& object) {
    auto r = present(object, "rating");
    if (r && (*r == "0" || *r == "0.0")) return std::nullopt;
    return r;
}

// Takes the year from a date that starts with it: "2019-05-03" gives "2019". Nothing checks for
// digits, and a text of four characters or fewer comes back whole.
std::optional<std::string> firstFour(std::optional<std::string> text) {
    if (!text) return text;
    // Four characters, not bytes: a date text is ASCII, but a stray letter may not be.
    const auto scalars = text::scalars(*text);
    if (scalars.size() <= 4) return text;
    return text::fromScalars(std::vector<char32_t>(scalars.begin(), scalars.begin() + 4));
}

bool blankText(const std::string& text) {
    return text::trim(text).empty();
}

} // namespace

// Absent only when the root or its "info" is not a usable object. An "info" without one known key
// still gives a record, with its fields absent.
std::optional<XtreamVodInfo> XtreamClient::parseVodInfo(const Json& root) {
    if (!root.is_object() || root.empty()) return std::nullopt;
    const Json* info = member(root, "info");
    if (!info || !info->is_object()) return std::nullopt;
    const Json& i = *info;
    XtreamVodInfo v;
    v.backdrop = firstOfArray(i, "backdrop_path");
    // The array comes first; the single image keys are only a fallback for it.
    if (!v.backdrop) v.backdrop = firstPresent(i, "movie_image", "cover_big");
    v.plot = firstPresent(i, "plot", "description");
    v.genre = present(i, "genre");
    v.year = firstFour(present(i, "releasedate"));
    v.rating = rating(i);
    v.cast = firstPresent(i, "cast", "actors");
    v.director = present(i, "director");
    v.duration = present(i, "duration");
    if (!v.duration) {
        // The written duration wins, and the seconds are used only without one. 5025 seconds give
        // 1 hour, 1425 / 60 = 23 minutes and 45 seconds, so "01:23:45". Zero or negative seconds
        // leave the duration absent, and 100 hours or more simply take more digits.
        const int64_t secs = optLong(i, "duration_secs", 0);
        if (secs >= 1) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(secs / 3600),
                          static_cast<long long>(secs % 3600 / 60), static_cast<long long>(secs % 60));
            v.duration = buf;
        }
    }
    return v;
}

// Has no failure value: what cannot be read is left out, and a root without "episodes" still gives
// the details, with no seasons. The server is needed only for the episode addresses.
XtreamSeriesInfoRaw XtreamClient::parseSeriesInfo(const Server& server, const Json& root) {
    XtreamSeriesInfoRaw out;
    if (const Json* info = member(root, "info"); info && info->is_object()) {
        const Json& i = *info;
        out.backdrop = firstOfArray(i, "backdrop_path");
        if (!out.backdrop) out.backdrop = present(i, "cover");
        out.plot = present(i, "plot");
        out.genre = present(i, "genre");
        auto date = present(i, "releaseDate");
        if (!date) date = nb(optString(i, "releasedate"));
        out.year = firstFour(date);
        out.rating = rating(i);
        out.cast = firstPresent(i, "cast", "actors");
        out.director = present(i, "director");
    }

    // Season names by number, the only link between "seasons" and "episodes". A number listed
    // twice keeps its last name, and a season listed here without episodes does not reach the
    // result.
    std::map<int64_t, std::string> names;
    if (const Json* seasons = member(root, "seasons"); seasons && seasons->is_array()) {
        for (const Json& s : *seasons) {
            if (!s.is_object()) continue;
            // The default of -1 lets a missing number fall under the same check as a negative one;
            // season 0 is kept.
            const int64_t number = optInt(s, "season_number", -1);
            if (number < 0) continue;
            auto name = presentName(s, "name");
            names[number] = name ? *name : "Staffel " + std::to_string(number);
        }
    }

    const Json* episodes = member(root, "episodes");
    if (!episodes || !episodes->is_object()) return out;

    // One key of "episodes" with its number, if it is one. The list pointer leads into the root,
    // which must outlive the keys.
    struct Key {
        std::optional<int64_t> value;
        std::string text;
        const Json* list;
    };
    std::vector<Key> keys;
    for (auto it = episodes->begin(); it != episodes->end(); ++it)
        keys.push_back({JsonRead::parseStrictInteger(it.key()), it.key(), &it.value()});
    // The JSON object yields its keys in text order, "1", "10", "2"; sorting by value makes that
    // 1, 2, 10. Keys that are no number go last, and equal numbers are ordered by their text.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.value.has_value() != b.value.has_value()) return a.value.has_value();
        if (a.value && *a.value != *b.value) return *a.value < *b.value;
        return a.text < b.text;
    });

    for (const Key& key : keys) {
        if (!key.value || !key.list->is_array()) continue;
        const int64_t s = *key.value;
        XtreamSeriesSeasonRaw season;
        season.number = s;
        int64_t p = 0;
        for (const Json& e : *key.list) {
            // Counts skipped elements too, so the fallback number is the place in the panel's
            // list: after one good and one unusable element, the third gets number 3.
            const int64_t position = p++;
            if (!e.is_object()) continue;
            // An episode without an id has no address that could ever play.
            const Json* idValue = member(e, "id");
            if (!idValue || idValue->is_null()) continue;
            const std::string id = JsonRead::text(*idValue);
            if (blankText(id)) continue;

            XtreamSeriesEp ep;
            ep.id = id;
            ep.season = s;
            const std::string ext = optString(e, "container_extension");
            // episodeUrl has no default extension of its own, so a blank one must be replaced
            // here.
            const std::string extension = blankText(ext) ? std::string("mp4") : ext;
            const Json* info = member(e, "info");
            // An "info" of another type, such as an empty array, is treated like a missing one,
            // and the fields read from it keep their defaults.
            if (info && !info->is_object()) info = nullptr;
            ep.episode = optInt(e, "episode_num", position + 1);
            if (info) {
                std::string date = optString(*info, "releasedate");
                if (blankText(date)) date = optString(*info, "air_date");
                ep.releaseDate = nb(date);
                ep.plot = present(*info, "plot");
                ep.poster = present(*info, "movie_image");
                ep.durationSecs = optLong(*info, "duration_secs", 0);
            }
            auto title = presentName(e, "title");
            // Needs ep.episode, so the number must be settled before the title.
            ep.title = title ? *title : "Folge " + std::to_string(ep.episode);
            ep.streamUrl = episodeUrl(server, ep.id, extension);
            season.episodes.push_back(std::move(ep));
        }
        // A season whose elements were all skipped is left out.
        if (season.episodes.empty()) continue;
        // A stable sort keeps episodes with the same number in the order of the panel.
        std::stable_sort(
            season.episodes.begin(), season.episodes.end(),
            [](const XtreamSeriesEp& a, const XtreamSeriesEp& b) { return a.episode < b.episode; });
        auto name = names.find(s);
        season.name = name != names.end() ? name->second : "Staffel " + std::to_string(s);
        out.seasons.push_back(std::move(season));
    }
    return out;
}

// A failed request, a body that is no JSON and an answer without usable "info" all come back as
// absent; the caller cannot tell them apart.
std::optional<XtreamVodInfo> XtreamClient::vodInfo(const Server& server, std::string_view streamId) {
    try {
        const std::string body = get(api(server, "get_vod_info&vod_id=" + std::string(streamId)));
        // With the last argument false a syntax error gives a discarded value instead of an
        // exception, hence the check that follows.
        const Json root = Json::parse(body, nullptr, false);
        if (root.is_discarded()) return std::nullopt;
        return parseVodInfo(root);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<XtreamSeriesInfoRaw> XtreamClient::seriesInfo(const Server& server, std::string_view seriesId) {
    try {
        const std::string body = get(api(server, "get_series_info&series_id=" + std::string(seriesId)));
        const Json root = Json::parse(body, nullptr, false);
        // The root is checked here because parseSeriesInfo would turn an array or a plain value
        // into an empty record, which would look like a series without details.
        if (root.is_discarded() || !root.is_object()) return std::nullopt;
        return parseSeriesInfo(server, root);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace ondrel
