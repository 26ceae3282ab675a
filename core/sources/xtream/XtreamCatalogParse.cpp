/*
 * Turns the JSON bodies of a raw Xtream catalogue into channel, film and series rows. The category
 * list is parsed first into an index of names, list positions and adult ids, and every stream
 * object is then read against that index. A film or series object becomes a finished row on its
 * own, while live objects are first collected as raw items, because the archive source of one
 * channel may be another channel of the same list. Objects without a usable id yield no row.
 * Playlist id, kind and provider id together form the row id.
 */
#include "core/json/JsonFields.h"
#include "core/json/JsonText.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/sources/m3u/M3UParser.h"
#include "core/sources/xtream/XtreamCatalog.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/text/Ascii.h"
#include "core/text/ControlChars.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <limits>

namespace ondrel::XtreamCatalog {

namespace {

// Compares greater than any list position, so an ascending sort puts items of an unlisted category
// behind those of listed ones.
constexpr int64_t kUnknownOrder = std::numeric_limits<int64_t>::max();

std::optional<std::string> lookup(const std::unordered_map<std::string, std::string>& names,
                                  const std::string& id) {
    auto it = names.find(id);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

int64_t orderOf(const XtreamCategoryIndex& index, const std::string& id) {
    auto it = index.order.find(id);
    return it == index.order.end() ? kUnknownOrder : it->second;
}

// XtreamClient::nb without its case mapping for the common plain-ASCII value.
std::optional<std::string> nbField(const nlohmann::json& object, std::string_view key) {
    std::string value = optString(object, key);
    // One byte outside ASCII hands the whole value to nb, since the comparison below folds the
    // case of ASCII letters alone.
    for (unsigned char c : value)
        if (c >= 0x80) return XtreamClient::nb(value);
    const std::string_view t = text::trimWhitespace(value);
    if (t.empty() || text::equalsIgnoringAsciiCase(t, "null")) return std::nullopt;
    // The trimmed view served the test alone; the value goes back with its outer spaces, as nb
    // does it.
    return value;
}

std::optional<std::string> ratingOf(const nlohmann::json& object) {
    std::optional<std::string> rating = nbField(object, "rating");
    // A zero rating counts as no rating. The comparison is with these exact texts, so "0.5" stays
    // a rating.
    if (rating && (*rating == "0" || *rating == "0.0")) return std::nullopt;
    return rating;
}

// A name with control characters is stripped of them and trimmed; one without them keeps its outer
// spaces. A name made up of control characters ends up empty here and so gets the numbered
// fallback, for example "Film " and id "42" give "Film 42".
std::string nameOr(const nlohmann::json& object, const char* fallback, const std::string& id) {
    std::string name = optString(object, "name");
    if (text::hasControls(name)) name = std::string(text::trimWhitespace(text::withoutControls(name)));
    // The numbered name carries the provider's id, which is a text of its own.
    return text::isBlank(name) ? text::withoutControls(fallback + id) : name;
}

// The first `count` characters (scalars) of a UTF-8 text.
std::string utf8Prefix(const std::string& s, size_t count) {
    // Steps over a lead byte and then its continuation bytes (binary 10xxxxxx), so the cut never
    // falls inside a character. With count 1, the bytes C3 A9 31 move i to 2 and both bytes of the
    // first character are kept. A text shorter than count comes back whole.
    size_t i = 0;
    for (size_t seen = 0; i < s.size() && seen < count; ++seen) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return s.substr(0, i);
}

} // namespace

// Throws when the body is not an array, so a caller gets no rows at all rather than rows without
// categories. An id listed twice keeps its last name and position, but stays adult once any of its
// entries was marked so.
XtreamCategoryIndex categories(std::string_view body) {
    const nlohmann::json root = JsonText::parse(body);
    if (!root.is_array()) throw XtreamError("Invalid categories");
    XtreamCategoryIndex index;
    int64_t position = 0;
    for (const nlohmann::json& element : root) {
        // The position advances before the type check, so an entry that is no object still uses
        // one up: in a list of object, null, object the two categories get 0 and 2.
        const int64_t i = position++;
        if (!element.is_object()) continue;
        std::string id = optString(element, "category_id");
        index.names[id] = text::withoutControls(optString(element, "category_name"));
        index.order[id] = i;
        // The id is moved here because this is its last use; both maps above need it intact as
        // their key.
        if (isAdultFlag(element, "is_adult")) index.adult.insert(std::move(id));
    }
    return index;
}

// Accepts the flag in several JSON types. A number counts when it is not zero, a text when it is
// "1" or "true" in any case after trimming spaces and tabs. A missing key, null, or another text
// such as "yes" means not adult.
bool isAdultFlag(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number_integer() || it->is_number_unsigned()) return it->get<int64_t>() != 0;
    if (it->is_number_float()) return it->get<double>() != 0.0;
    if (it->is_string()) {
        const std::string_view t = text::trimSpacesTabs(it->get_ref<const std::string&>());
        return t == "1" || text::equalsIgnoringAsciiCase(t, "true");
    }
    return false;
}

// Reads one live object into a raw item, or nothing when its stream id is blank. n is used for
// numbering when the object has no number of its own.
std::optional<LiveItem> liveItem(const nlohmann::json& o, int64_t n, const XtreamCategoryIndex& index) {
    std::string sid = optString(o, "stream_id");
    if (text::isBlank(sid)) return std::nullopt;
    const std::string category = optString(o, "category_id");
    LiveItem out;
    XtreamLiveRaw& item = out.raw;
    item.name = nameOr(o, "Kanal ", sid);
    item.grp = lookup(index.names, category);
    item.logo = nbField(o, "stream_icon");
    std::string epg = optString(o, "epg_channel_id");
    // The guide id is compared untrimmed and kept exactly as sent, since it later serves as a
    // lookup key when archive sources are matched.
    if (!epg.empty() && !text::equalsIgnoringAsciiCase(epg, "null")) item.epgId = std::move(epg);
    const auto num = o.find("num");
    const std::optional<int64_t> given = num == o.end() ? std::nullopt : JsonRead::integer(*num);
    // Records whether the number came from the object, because after the next line a substituted n
    // + 1 looks the same as a given one.
    out.numGiven = given.has_value();
    item.num = given.value_or(n + 1);
    item.archive = optLong(o, "tv_archive", 0) > 0;
    item.catOrder = orderOf(index, category);
    item.archiveDays = XtreamClient::archiveDaysOf(o);
    // Either mark is enough: the item's own flag, or membership in a category the index lists as
    // adult.
    item.adult = isAdultFlag(o, "is_adult") || index.adult.count(category) > 0;
    // Moved last, since the fallback name above is still built from the id.
    item.sid = std::move(sid);
    return out;
}

std::vector<Channel> liveChannels(const XtreamServer& server, int64_t playlistId,
                                  std::vector<XtreamLiveRaw> items, const ChannelAliases& aliases,
                                  std::vector<XtreamNameFacts> facts) {
    // Must run before the loop below, which moves names, groups and guide ids out of the items
    // that this choice compares. Entry i of the result belongs to item i.
    const std::vector<std::optional<XtreamArchiveSource>> sources =
        XtreamClient::archiveSources(items, aliases, std::move(facts));
    const std::string prefix = std::to_string(playlistId) + ":live:";
    const std::string urlBase = XtreamClient::liveUrlBase(server);
    std::vector<Channel> channels;
    channels.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        XtreamLiveRaw& item = items[i];
        const std::optional<XtreamArchiveSource>& source = i < sources.size() ? sources[i] : std::nullopt;
        Channel c;
        c.id = prefix + item.sid;
        c.playlistId = playlistId;
        c.num = item.num;
        c.streamUrl = XtreamClient::liveUrl(urlBase, item.sid);
        c.name = std::move(item.name);
        c.grp = std::move(item.grp);
        c.logo = std::move(item.logo);
        // Playback stays on the channel's own stream while the archive may come from another one.
        // If stream 10 borrows from stream 11 with 7 days, streamUrl is built from 10, archiveSid
        // is 11 and archiveDays is 7. The guide id follows the source too, with the channel's own
        // as a fallback.
        if (source) {
            c.epgChannelId = source->epgId ? source->epgId : item.epgId;
            c.archiveSid = source->sid;
            c.archiveDays = source->archiveDays;
        } else {
            c.epgChannelId = std::move(item.epgId);
            c.archiveDays = 0;
        }
        c.catOrder = item.catOrder;
        c.adult = item.adult;
        channels.push_back(std::move(c));
    }
    // The spent items go before the separator pass builds its own list.
    std::vector<XtreamLiveRaw>().swap(items);
    return M3UParser::applyInfoSeparators(std::move(channels));
}

std::vector<Channel> parseLive(const XtreamServer& server, int64_t playlistId, const XtreamRawCatalog& raw,
                               const ChannelAliases& aliases) {
    // The index has to be complete before the first stream is read, as every item takes its group
    // name, order and adult mark from it.
    const XtreamCategoryIndex index = categories(raw.categories());
    std::vector<XtreamLiveRaw> items;
    raw.streams().forEachObject([&](int64_t n, const nlohmann::json& o) {
        if (std::optional<LiveItem> item = liveItem(o, n, index)) items.push_back(std::move(item->raw));
    });
    return liveChannels(server, playlistId, std::move(items), aliases);
}

ItemParse vodParse(const XtreamServer& server, int64_t playlistId, const XtreamCategoryIndex& index) {
    // Playlist 3 gives the prefix "3:vod:" and stream 42 the id "3:vod:42". The kind in the middle
    // keeps a film and a series with equal provider ids apart.
    return ItemParse{server, playlistId, index, std::to_string(playlistId) + ":vod:"};
}

ItemParse seriesParse(const XtreamServer& server, int64_t playlistId, const XtreamCategoryIndex& index) {
    return ItemParse{server, playlistId, index, std::to_string(playlistId) + ":series:"};
}

std::optional<Vod> vodItem(const nlohmann::json& o, int64_t n, const ItemParse& parse) {
    const std::string sid = optString(o, "stream_id");
    if (text::isBlank(sid)) return std::nullopt;
    const std::string category = optString(o, "category_id");
    const std::string extension = optString(o, "container_extension");
    Vod v;
    v.id = parse.prefix + sid;
    v.playlistId = parse.playlistId;
    v.num = optLong(o, "num", n + 1);
    v.name = nameOr(o, "Film ", sid);
    // Taken from the final name, so a film with a numbered fallback name gets a matching search
    // form as well.
    v.nameNorm = SearchNorm::normalize(v.name);
    v.category = lookup(parse.index.names, category);
    v.poster = nbField(o, "stream_icon");
    // A blank extension is passed on as an empty view. Otherwise the view points into the local
    // string, which outlives the call.
    v.streamUrl =
        XtreamClient::movieUrl(parse.server, sid, text::isBlank(extension) ? std::string_view() : extension);
    v.rating = ratingOf(o);
    v.year = nbField(o, "year");
    v.added = optLong(o, "added", 0);
    v.catOrder = orderOf(parse.index, category);
    v.adult = isAdultFlag(o, "is_adult") || parse.index.adult.count(category) > 0;
    return v;
}

std::optional<Series> seriesItem(const nlohmann::json& o, int64_t n, const ItemParse& parse) {
    std::string sid = optString(o, "series_id");
    // The list number stands in for a missing series id; an object with neither is dropped.
    if (text::isBlank(sid)) sid = optString(o, "num");
    if (text::isBlank(sid)) return std::nullopt;
    const std::string category = optString(o, "category_id");
    // The release date is looked up under two spellings, the second when the first is blank.
    std::string released = optString(o, "releaseDate");
    if (text::isBlank(released)) released = optString(o, "releasedate");
    Series s;
    s.id = parse.prefix + sid;
    s.playlistId = parse.playlistId;
    s.num = optLong(o, "num", n + 1);
    s.name = nameOr(o, "Serie ", sid);
    s.nameNorm = SearchNorm::normalize(s.name);
    s.category = lookup(parse.index.names, category);
    s.poster = nbField(o, "cover");
    s.rating = ratingOf(o);
    // Keeps the first four characters of the date as the year: "2019-04-12" becomes "2019".
    if (auto date = XtreamClient::nb(released)) s.year = utf8Prefix(*date, 4);
    s.plot = nbField(o, "plot");
    s.genre = nbField(o, "genre");
    s.added = optLong(o, "last_modified", 0);
    // All series share one position; unlike with films, the place of the category in its list is
    // not carried over.
    s.catOrder = 0;
    s.adult = isAdultFlag(o, "is_adult") || parse.index.adult.count(category) > 0;
    return s;
}

std::vector<Vod> parseVod(const XtreamServer& server, int64_t playlistId, const XtreamRawCatalog& raw) {
    // Throws on an invalid category list before any stream is visited.
    const XtreamCategoryIndex index = categories(raw.categories());
    const ItemParse parse = vodParse(server, playlistId, index);
    std::vector<Vod> rows;
    raw.streams().forEachObject([&](int64_t n, const nlohmann::json& o) {
        if (std::optional<Vod> v = vodItem(o, n, parse)) rows.push_back(std::move(*v));
    });
    return rows;
}

std::vector<Series> parseSeries(int64_t playlistId, const XtreamRawCatalog& raw) {
    const XtreamCategoryIndex index = categories(raw.categories());
    // Series rows carry no stream address: the account is not read.
    const XtreamServer none{};
    const ItemParse parse = seriesParse(none, playlistId, index);
    std::vector<Series> rows;
    raw.streams().forEachObject([&](int64_t n, const nlohmann::json& o) {
        if (std::optional<Series> s = seriesItem(o, n, parse)) rows.push_back(std::move(*s));
    });
    return rows;
}

} // namespace ondrel::XtreamCatalog
