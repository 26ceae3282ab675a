/*
 * Builds the JSON bodies of the player API from the catalog and the guide. The lists give a player
 * the ids it sends back for details, listings and streams, so the ids here must match what
 * DemoXtream looks up. Picture links are built on the base address given at construction. The
 * methods are const and keep nothing between calls; where the time matters the caller passes it
 * in, so the same time and catalog give the same answer.
 */
#include "tools/demo/DemoXtreamAnswers.h"

#include "tools/demo/DemoText.h"

#include <cstdio>

namespace ondrel::demo {
namespace {

using nlohmann::json;

// A flat 365 days, 31,536,000 seconds; leap days are not counted.
constexpr int64_t kYear = 365 * 86'400;

// 5025 seconds give 5025 / 3600 = 1 hour, 83 % 60 = 23 minutes and 45 seconds: "01:23:45".
std::string durationText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// The first category with the id decides; an id that is not in the list counts as not adult.
bool adultCategory(const std::vector<DemoCategory>& categories, const std::string& id) {
    for (const DemoCategory& c : categories)
        if (c.id == id) return c.adult;
    return false;
}

// Halves a rating given as text: "7.4" becomes "3.7". The text must begin with a number, or
// std::stod throws and the whole list fails.
std::string fiveBased(const std::string& rating) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", std::stod(rating) / 2);
    return text;
}

} // namespace

DemoXtreamAnswers::DemoXtreamAnswers(const DemoCatalog& catalog, const DemoGuide& guide, std::string base)
    : catalog_(catalog)
    , guide_(guide)
    , base_(std::move(base)) {}

// The form must stay in step with DemoXtream::path(), which hands paths beginning with "images" to
// the picture answer.
std::string DemoXtreamAnswers::image(const std::string& kind, int64_t id) const {
    return base_ + "/images/" + kind + "/" + std::to_string(id) + ".png";
}

json DemoXtreamAnswers::account(const std::string& username, const std::string& password,
                                int64_t nowSec) const {
    const std::string port = base_.substr(base_.rfind(':') + 1);
    // Some numbers go out as text and others as JSON numbers, such as auth against
    // max_connections. A client that checks types sees the difference, so changing one changes the
    // answer.
    return {
        {"user_info",
         {{"username", username},
          {"password", password},
          {"message", "Willkommen bei der Ondrel-Demo"},
          {"auth", 1},
          {"status", "Active"},
          // A year from the start of the current day: the same answer all day long.
          {"exp_date", std::to_string(DemoGuide::dayStart(nowSec) + kYear)},
          {"is_trial", "0"},
          {"active_cons", "0"},
          {"created_at", "1704067200"},
          {"max_connections", "2"},
          {"allowed_output_formats", json::array({"m3u8", "ts"})}}},
        {"server_info",
         {{"url", "127.0.0.1"},
          {"port", port},
          {"https_port", ""},
          {"server_protocol", "http"},
          {"rtmp_port", ""},
          {"timezone", kTimezone},
          {"timestamp_now", nowSec},
          {"time_now", wallClock(nowSec + kClockOffsetSec)}}},
    };
}

// Needs nothing but the list it is given, so the live, film and series categories share it. Each
// category is sent with parent 0, which makes the list flat.
json DemoXtreamAnswers::categories(const std::vector<DemoCategory>& categories) {
    json out = json::array();
    for (const DemoCategory& c : categories)
        out.push_back({{"category_id", c.id}, {"category_name", c.name}, {"parent_id", 0}});
    return out;
}

json DemoXtreamAnswers::liveStreams() const {
    json out = json::array();
    for (const DemoChannel& c : catalog_.channels) {
        const bool adult = adultCategory(catalog_.liveCategories, c.categoryId);
        // A separator gets an empty icon, and a channel without a guide id an explicit null
        // instead of a missing key. The archive is told twice, as a number and as text: 7 days
        // give 1 and "7", none gives 0 and "0".
        out.push_back({
            {"num", c.num},
            {"name", c.name},
            {"stream_type", "live"},
            {"stream_id", c.streamId},
            {"stream_icon", c.separator ? "" : image("logo", c.streamId)},
            {"epg_channel_id", c.epgId ? json(*c.epgId) : json(nullptr)},
            {"added", "1704067200"},
            {"is_adult", adult ? "1" : "0"},
            {"category_id", c.categoryId},
            {"custom_sid", ""},
            {"tv_archive", c.archiveDays > 0 ? 1 : 0},
            {"direct_source", ""},
            {"tv_archive_duration", std::to_string(c.archiveDays)},
        });
    }
    return out;
}

json DemoXtreamAnswers::vodStreams() const {
    json out = json::array();
    for (const DemoFilm& f : catalog_.films) {
        // A player builds the film's address from stream_id and container_extension,
        // "/movie/<user>/<password>/<id>.<extension>", which DemoXtream::stream() resolves by the
        // id.
        out.push_back({
            {"num", f.num},
            {"name", f.name},
            {"stream_type", "movie"},
            {"stream_id", f.streamId},
            {"stream_icon", image("film", f.streamId)},
            {"rating", f.rating},
            {"rating_5based", fiveBased(f.rating)},
            {"added", std::to_string(f.added)},
            {"is_adult", adultCategory(catalog_.vodCategories, f.categoryId) ? "1" : "0"},
            {"category_id", f.categoryId},
            {"container_extension", f.extension},
            {"year", f.year},
            {"custom_sid", ""},
            {"direct_source", ""},
        });
    }
    return out;
}

json DemoXtreamAnswers::seriesList() const {
    json out = json::array();
    for (const DemoSeries& s : catalog_.series) {
        // backdrop_path is an array even for its single picture, here and in the details.
        // series_id is what the player sends back to ask for the seasons.
        out.push_back({
            {"num", s.num},
            {"name", s.name},
            {"series_id", s.seriesId},
            {"cover", image("series", s.seriesId)},
            {"plot", s.plot},
            {"cast", ""},
            {"director", ""},
            {"genre", s.genre},
            {"releaseDate", s.releaseDate},
            {"last_modified", std::to_string(s.lastModified)},
            {"rating", s.rating},
            {"rating_5based", fiveBased(s.rating)},
            {"backdrop_path", json::array({image("series-backdrop", s.seriesId)})},
            {"youtube_trailer", ""},
            {"episode_run_time", "45"},
            {"category_id", s.categoryId},
        });
    }
    return out;
}

// Empty for an unknown id; DemoXtream::api() turns that into an empty array.
std::optional<json> DemoXtreamAnswers::vodInfo(int64_t streamId) const {
    const DemoFilm* f = catalog_.film(streamId);
    if (!f) return std::nullopt;
    // nlohmann reads a braced list as an object when each element is a pair that starts with a
    // string; an element of another form would turn the whole list into an array. The catalog's
    // film has only a year, so its date becomes the first of January: "2019" gives "2019-01-01".
    return json{
        {"info",
         {{"movie_image", image("film", f->streamId)},
          {"backdrop_path", json::array({image("film-backdrop", f->streamId)})},
          {"plot", f->plot},
          {"genre", f->genre},
          {"releasedate", f->year + "-01-01"},
          {"rating", f->rating},
          {"cast", ""},
          {"director", ""},
          {"duration_secs", f->durationSecs},
          {"duration", durationText(f->durationSecs)}}},
        {"movie_data",
         {{"stream_id", f->streamId},
          {"name", f->name},
          {"added", std::to_string(f->added)},
          {"category_id", f->categoryId},
          {"container_extension", f->extension}}},
    };
}

std::optional<json> DemoXtreamAnswers::seriesInfo(int64_t seriesId) const {
    const DemoSeries* s = catalog_.findSeries(seriesId);
    if (!s) return std::nullopt;
    // The types are set up front, so a series without seasons still gives [] and {} and not null.
    json seasons = json::array();
    json episodes = json::object();
    for (const DemoSeason& season : s->seasons) {
        seasons.push_back({{"season_number", season.number},
                           {"name", season.name},
                           {"episode_count", std::to_string(season.episodes.size())},
                           {"cover", image("series", s->seriesId)}});
        json list = json::array();
        for (const DemoEpisode& e : season.episodes) {
            // The id goes out as the catalog's text, and the player puts it in the stream path.
            // For the picture it is read as a number, so std::stoll throws on an id that does not
            // start with one.
            list.push_back({{"id", e.id},
                            {"episode_num", e.episode},
                            {"title", e.title},
                            {"container_extension", e.extension},
                            {"season", e.season},
                            {"info",
                             {{"movie_image", image("episode", std::stoll(e.id))},
                              {"plot", e.plot},
                              {"duration_secs", e.durationSecs},
                              {"duration", durationText(e.durationSecs)},
                              {"releasedate", e.releaseDate}}}});
        }
        // Keyed by the season number as text, so season 1 is found under "1". Two seasons with the
        // same number would leave only the later list.
        episodes[std::to_string(season.number)] = std::move(list);
    }
    return json{
        {"seasons", std::move(seasons)},
        {"info",
         {{"name", s->name},
          {"cover", image("series", s->seriesId)},
          {"backdrop_path", json::array({image("series-backdrop", s->seriesId)})},
          {"plot", s->plot},
          {"genre", s->genre},
          {"releaseDate", s->releaseDate},
          {"rating", s->rating},
          {"cast", ""},
          {"director", ""},
          {"category_id", s->categoryId}}},
        {"episodes", std::move(episodes)},
    };
}

// Without a limit, lists all that the guide returns for the channel. With one, lists the running
// and coming programmes, at most that many. An unknown channel, or one without a guide id, gives
// an empty list in the same envelope.
json DemoXtreamAnswers::listings(int64_t streamId, int64_t nowSec, std::optional<int> limit) const {
    json out = json::array();
    const DemoChannel* c = catalog_.channel(streamId);
    if (c && c->epgId) {
        // Counts the entries sent, not the guide's programmes, so an id means something only
        // within one answer.
        int id = 1;
        for (const DemoProgramme& p : guide_.programmes(*c->epgId, nowSec)) {
            // A programme that stops exactly now has ended. At 13:00 with a limit of 1, the one
            // from 12:00 to 13:00 is skipped, the one from 13:00 is sent and the later ones are
            // dropped.
            if (limit && (p.stopSec <= nowSec || static_cast<int>(out.size()) >= *limit)) continue;
            // The programme must be over and must have started within the archive: with 3 days, at
            // most 259,200 seconds ago. One that began earlier and reaches into the window does
            // not count. Under a limit the flag stays 0, as ended programmes were skipped above.
            const bool archived = c->archiveDays > 0 && p.stopSec <= nowSec &&
                                  p.startSec >= nowSec - static_cast<int64_t>(c->archiveDays) * 86'400;
            // Title and description travel as base64. start and end are shifted by
            // kClockOffsetSec, as time_now is in account(), while the two timestamps stay
            // unshifted Unix seconds; both must come from the same programme times, or a player
            // would show one time and seek to another. now_playing includes the start second and
            // excludes the stop second, so programmes that follow each other directly are not both
            // marked.
            out.push_back({{"id", std::to_string(id++)},
                           {"epg_id", "1"},
                           {"title", base64(p.title)},
                           {"lang", "de"},
                           {"start", wallClock(p.startSec + kClockOffsetSec)},
                           {"end", wallClock(p.stopSec + kClockOffsetSec)},
                           {"description", base64(p.desc)},
                           {"channel_id", *c->epgId},
                           {"start_timestamp", std::to_string(p.startSec)},
                           {"stop_timestamp", std::to_string(p.stopSec)},
                           {"now_playing", p.startSec <= nowSec && nowSec < p.stopSec ? 1 : 0},
                           {"has_archive", archived ? 1 : 0}});
        }
    }
    // The outer braces make an object with one key; the list is moved into it, not copied.
    return {{"epg_listings", std::move(out)}};
}

} // namespace ondrel::demo
