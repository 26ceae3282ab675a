/*
 * Keeps the list of recent channels and carries it to and from JSON text. push() and decode() both
 * bring entries into the private form, the first for a channel just played, the second for text
 * written earlier. The functions hold no state: each builds a new result from its arguments, and
 * the caller does the storing.
 */
#include "core/session/channel/RecentList.h"

#include "core/engine/StreamAddress.h"
#include "core/lists/index/LI.h"
#include "core/session/channel/ChannelKey.h"

#include <nlohmann/json.hpp>

namespace ondrel::RecentList {
namespace {

using nlohmann::json;

template <class T>
void putOptional(json& object, const char* name, const std::optional<T>& value) {
    if (value) object[name] = *value;
}

template <class T>
std::optional<T> readOptional(const json& object, const char* name) {
    // Only a missing key reads as absent; a JSON null is present and throws for these types.
    const auto found = object.find(name);
    if (found == object.end()) return std::nullopt;
    return found->get<T>(); // a value of another type throws
}

// at() throws on a missing required key, and decode() answers that with an empty list.
RecentChannel read(const json& object) {
    RecentChannel r;
    r.id = object.at("id").get<std::string>();
    r.pl = object.at("pl").get<int64_t>();
    r.num = object.at("num").get<int64_t>();
    r.name = object.at("name").get<std::string>();
    r.url = object.at("url").get<std::string>();
    r.grp = readOptional<std::string>(object, "grp");
    r.logo = readOptional<std::string>(object, "logo");
    r.epg = readOptional<std::string>(object, "epg");
    r.arch = readOptional<std::string>(object, "arch");
    r.archD = readOptional<int64_t>(object, "archD");
    r.archS = readOptional<std::string>(object, "archS");
    return r;
}

} // namespace

std::string serverOf(std::string_view url) {
    const StreamAddress::Parts parts = StreamAddress::parts(url);
    // An address without a scheme gives an empty text.
    if (parts.scheme.empty()) return {};
    std::string server = std::string(parts.scheme) + "://" + std::string(parts.host);
    if (!parts.port.empty()) server += ":" + std::string(parts.port);
    return server;
}

std::vector<RecentChannel> push(const std::vector<RecentChannel>& list, const Channel& channel,
                                const ChannelKey& key) {
    if (channel.adult || LI::adultGrp(channel.grp)) return list;
    // The id is turned into its stored form first, since the entries hold that form and the
    // duplicate check below compares against it.
    const std::optional<std::string> id = key.stored(channel.id);
    if (!id) return list;
    RecentChannel front = RecentChannel::of(channel);
    front.id = *id;
    front.url = serverOf(channel.streamUrl);
    std::vector<RecentChannel> out;
    out.reserve(std::min(list.size() + 1, max));
    out.push_back(std::move(front));
    // With 20 entries and a new channel, the front and the first 19 stay and the oldest drops out.
    // If the channel was already listed, its old entry is skipped and the other 19 all stay.
    for (const RecentChannel& r : list) {
        if (out.size() >= max) break;
        if (r.id != *id) out.push_back(r);
    }
    return out;
}

std::vector<RecentChannel> panel(const std::vector<RecentChannel>& list, int64_t playlistId,
                                 const std::optional<std::string>& playingId) {
    std::vector<RecentChannel> out;
    // Both ids must be in stored form; a raw address-holding id would match no hashed entry, and
    // the playing channel would stay in the panel.
    for (const RecentChannel& r : list)
        if (r.pl == playlistId && (!playingId || r.id != *playingId)) out.push_back(r);
    return out;
}

std::string encode(const std::vector<RecentChannel>& list) {
    // dump() throws on invalid UTF-8, so one bad name empties the whole text, not just its own
    // entry.
    try {
        json array = json::array();
        for (const RecentChannel& r : list) {
            json object{{"id", r.id}, {"pl", r.pl}, {"num", r.num}, {"name", r.name}, {"url", r.url}};
            putOptional(object, "grp", r.grp);
            putOptional(object, "logo", r.logo);
            putOptional(object, "epg", r.epg);
            putOptional(object, "arch", r.arch);
            putOptional(object, "archD", r.archD);
            putOptional(object, "archS", r.archS);
            array.push_back(std::move(object));
        }
        return array.dump();
    } catch (const json::exception&) {
        return "[]"; // a text that is not UTF-8
    }
}

std::vector<RecentChannel> decode(const std::optional<std::string>& text, const ChannelKey& key) {
    if (!text) return {};
    try {
        const json array = json::parse(*text);
        if (!array.is_array()) return {};
        std::vector<RecentChannel> out;
        out.reserve(array.size());
        for (const json& object : array) {
            RecentChannel r = read(object);
            // A hashed id holds no "://", so it passes by and is not hashed twice.
            if (ChannelKey::holdsAddress(r.id)) {
                const std::optional<std::string> id = key.stored(r.id);
                // Without a salt only this entry is dropped; the rest are still read.
                if (!id) continue;
                r.id = *id;
            }
            r.url = serverOf(r.url);
            out.push_back(std::move(r));
        }
        return out;
    } catch (const json::exception&) {
        return {};
    }
}

} // namespace ondrel::RecentList
