/*
 * Carries out a supporter's operations on one playlist and describes that playlist's state in
 * return. Both entry points first compare the session id with session_ and go no further for
 * another one. snapshot gives out channel references through channelIds_, and later operations are
 * resolved through the same object, so the two must share it. apply passes an accepted operation
 * to applyAccepted, which finds the target list, collects the given ids and then branches on the
 * type. Refusals travel as fixed texts in the returned effect, not as exceptions.
 */
#include "core/sources/panel/SupportApplier.h"

#include "core/catalog/CatalogStore.h"
#include "core/json/JsonFields.h"
#include "core/lists/groups/AdultGate.h"
#include "core/prefs/Preferences.h"
#include "core/trace/Trace.h"

#include <map>
#include <memory>
#include <set>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace ondrel {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* kListNotFound = "Liste nicht gefunden";
constexpr const char* kChannelNotFound = "Sender nicht gefunden";
constexpr const char* kListNotCreated = "Liste nicht angelegt";
constexpr const char* kDefaultStays = "Die Standardliste bleibt";
constexpr const char* kBadSetting = "Ungültige Einstellung";
constexpr const char* kUnknown = "Unbekannt";
// A write the catalog refused: the supporter must not be told it was applied.
constexpr const char* kNotSaved = "Nicht gespeichert";
constexpr size_t kNameLimit = 40;

// The second field stays empty on success, except that fav.create returns the new list's id there;
// in a refusal it holds the reason.
const SupportEffect kOk{true, std::nullopt};

SupportEffect refusal(const char* text) {
    return {false, std::string(text)};
}

SupportEffect notSaved(const std::string& type, const std::exception& error) {
    trace::log("DESTEK " + type + " hata=" + error.what());
    return refusal(kNotSaved);
}

// Gives nullptr for a missing key and for a payload that is no object, but a valid pointer for a
// key holding null, so callers still have to check the type.
const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Accepts both 3 and 3.0 as 3, since JSON senders may write whole numbers as floats; 3.5 truncates
// to 3, differs from it and gives nothing.
std::optional<int64_t> wholeNumber(const json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double n = value.get<double>();
        if (n == static_cast<double>(static_cast<int64_t>(n))) return static_cast<int64_t>(n);
    }
    return std::nullopt;
}

bool isAdult(const Channel& channel) {
    return channel.adult || AdultGate::isAdultGroup(channel.grp);
}

// The name of a new or renamed list: trimmed of spaces and tabs, at most 40 characters
// as the user sees them (grapheme clusters, so no accent is cut from its letter).
std::string listName(const json& payload) {
    const json* value = member(payload, "name");
    std::string name = value && value->is_string() ? value->get<std::string>() : "";
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // For "  ab " first is 2 and the last kept position is 3, so 2 bytes remain.
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);

    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) return name;
    breaks->setText(text);
    int32_t end = breaks->first();
    // Each step moves end past one more cluster. A name of up to 40 clusters comes back whole, one
    // of 41 is cut after the fortieth. end counts UTF-16 units, so the cut is made in text and not
    // in the UTF-8 name.
    for (size_t count = 0; count < kNameLimit; ++count) {
        const int32_t next = breaks->next();
        if (next == icu::BreakIterator::DONE) return name;
        end = next;
    }
    std::string cut;
    text.tempSubString(0, end).toUTF8String(cut);
    return cut;
}

// Turns a failed read into an empty value, so a snapshot loses only the part concerned and an
// operation goes on with no data instead of ending in an exception.
template <class F>
auto orEmpty(F read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

SupportApplier::SupportApplier(CatalogStore& store, int64_t playlistId, Preferences& defaults,
                               std::function<std::vector<Playlist>()> playlists,
                               std::function<void(int64_t)> selectList, AdultLockSettings lock)
    : playlistId(playlistId)
    , playlists(std::move(playlists))
    , selectList(std::move(selectList))
    , store_(store)
    , defaults_(defaults)
    , lock_(std::move(lock)) {}

// An empty id is refused even if session_ held an empty one. The catch keeps errors that a branch
// does not handle itself from reaching the caller.
SupportEffect SupportApplier::apply(const std::string& sessionId, const SupportOp& op) {
    if (!session_ || sessionId.empty() || *session_ != sessionId) return refusal(kRefused);
    try {
        return applyAccepted(op);
    } catch (const std::exception&) {
        return refusal(kUnknown);
    }
}

SupportEffect SupportApplier::applyAccepted(const SupportOp& op) {
    const json& payload = op.payload;
    const std::vector<FavList> lists = orEmpty([&] { return store_.favLists(playlistId); });
    std::optional<FavList> target;
    if (const json* list = member(payload, "list"); list && list->is_number()) {
        if (const auto wanted = wholeNumber(*list)) {
            // wanted holds a value here, so a list without an id never matches and the branches
            // below can dereference target->id.
            for (const FavList& candidate : lists)
                if (candidate.id == wanted) target = candidate;
        }
    }
    std::vector<std::string> ids;
    if (const json* array = member(payload, "ids"); array && array->is_array()) {
        for (const json& element : *array)
            ids.push_back(JsonRead::text(element));
    }

    const std::string& type = op.type;
    const bool needsList = type == "fav.add" || type == "fav.remove" || type == "fav.order" ||
                           type == "fav.rename" || type == "fav.delete";
    // Checked once here, so the branches that dereference target need no test of their own. A
    // failed read of the lists ends here too, because lists is then empty.
    if (needsList && !target) return refusal(kListNotFound);

    if (type == "fav.add" || type == "fav.remove") {
        const bool adding = type == "fav.add";
        const std::vector<Channel> all = orEmpty([&] { return store_.channelsAll(playlistId); });
        const std::vector<std::optional<std::string>> named = channelIds_.resolve(ids, all);
        std::map<std::string, Channel> channels;
        for (const Channel& channel : all)
            channels.emplace(channel.id, channel);
        // Membership as it changes here, so an id named twice is not toggled back.
        std::set<std::string> inList;
        for (const auto& [channelId, listIds] : orEmpty([&] { return store_.favMembership(playlistId); }))
            if (listIds.contains(*target->id)) inList.insert(channelId);
        bool anyNamed = false;
        for (const std::optional<std::string>& id : named) {
            if (!id) continue;
            const auto found = channels.find(*id);
            // Separators and adult channels are passed over like unknown ids, for adding and
            // removing alike; an add that names nothing else gets kChannelNotFound.
            if (found == channels.end() || found->second.isSeparator || isAdult(found->second)) continue;
            anyNamed = true;
            // toggleFavorite flips the membership, so it is called only when the state differs
            // from the wanted one: an add skips a channel already in the list, a remove skips one
            // that is not.
            if (adding == inList.contains(*id)) continue;
            const auto toggled = store_.toggleFavorite(*target->id, found->second);
            if (toggled == CatalogStore::FavResult::added) inList.insert(*id);
            if (toggled == CatalogStore::FavResult::removed) inList.erase(*id);
        }
        // A channel already in the list counts as named, so repeating an add succeeds. A remove
        // that matches nothing succeeds as well.
        if (adding && !anyNamed) return refusal(kChannelNotFound);
        return kOk;
    }
    if (type == "fav.order") {
        // References from the snapshot stand for their channels; other ids go as given.
        std::vector<std::string> order = ids;
        const std::vector<std::optional<std::string>> named =
            channelIds_.resolve(ids, orEmpty([&] { return store_.channelsAll(playlistId); }));
        for (size_t i = 0; i < order.size(); ++i)
            if (named[i]) order[i] = *named[i];
        try {
            store_.saveFavOrder(*target->id, order);
        } catch (const std::exception& error) {
            return notSaved(type, error);
        }
        return kOk;
    }
    if (type == "fav.create") {
        const std::string name = listName(payload);
        if (name.empty()) return refusal(kListNotCreated);
        try {
            // The flag is switched on only after the list exists, so a create that throws leaves
            // it as it was.
            const int64_t id = store_.createFavList(playlistId, name);
            defaults_.set(kMultiFavListsKey, true);
            return {true, std::to_string(id)};
        } catch (const std::exception&) {
            return refusal(kListNotCreated);
        }
    }
    if (type == "fav.rename") {
        const std::string name = listName(payload);
        if (name.empty()) return refusal(kListNotFound);
        try {
            store_.renameFavList(*target->id, name);
        } catch (const std::exception& error) {
            return notSaved(type, error);
        }
        return kOk;
    }
    if (type == "fav.delete") {
        if (target->isDefault) return refusal(kDefaultStays);
        try {
            store_.deleteFavList(*target->id);
        } catch (const std::exception& error) {
            return notSaved(type, error);
        }
        return kOk;
    }
    if (type == "komfort.set") {
        const json* key = member(payload, "key");
        const json* value = member(payload, "value");
        // flag is empty for a missing value as well as for one that cannot be read as true or
        // false, and both are refused before anything is written.
        const std::optional<bool> flag = value ? JsonRead::flag(*value) : std::nullopt;
        if (!key || !key->is_string() || key->get<std::string>() != kMultiFavListsKey || !flag)
            return refusal(kBadSetting);
        defaults_.set(kMultiFavListsKey, *flag);
        return kOk;
    }
    if (type == "active.set") {
        const std::string wanted = optString(payload, "key");
        for (const Playlist& playlist : playlists ? playlists() : std::vector<Playlist>{}) {
            // Ids are compared as decimal text, the form in which snapshot gives them out as key.
            if (std::to_string(playlist.id.value_or(-1)) != wanted) continue;
            // Choosing the playlist that is already active succeeds without calling selectList.
            if (playlist.id && *playlist.id != playlistId && selectList) selectList(*playlist.id);
            return kOk;
        }
        return refusal(kListNotFound);
    }
    if (type == "pin.reset") {
        defaults_.set(AdultLockSettings::kPinKey, lock_.defaultAdultPin);
        return kOk;
    }
    return refusal(kUnknown);
}

std::optional<ordered_json> SupportApplier::snapshot(const std::string& sessionId, const std::string& version,
                                                     int64_t applied) const {
    if (!session_ || sessionId.empty() || *session_ != sessionId) return std::nullopt;

    // Only multi_fav_lists is read from the settings, in line with the one key komfort.set
    // accepts; the other values are constant.
    ordered_json komfort = ordered_json::object();
    komfort["komfort_mode"] = "normal";
    komfort["komfort_vod"] = false;
    komfort["multi_fav_lists"] = defaults_.flag(kMultiFavListsKey);
    komfort["komfort_large"] = false;
    komfort["komfort_catchup"] = false;
    komfort["komfort_sub_size"] = 0;
    komfort["komfort_lang"] = "";

    ordered_json shownLists = ordered_json::array();
    for (const Playlist& playlist :
         orEmpty([&] { return playlists ? playlists() : std::vector<Playlist>{}; })) {
        if (!playlist.id) continue;
        ordered_json entry;
        entry["key"] = std::to_string(*playlist.id);
        entry["name"] = playlist.name;
        entry["active"] = *playlist.id == playlistId;
        shownLists.push_back(std::move(entry));
    }

    ordered_json favs = ordered_json::array();
    for (const FavList& list : orEmpty([&] { return store_.favLists(playlistId); })) {
        if (!list.id) continue;
        // Adult channels are left out, so this array can be shorter than the stored list and its
        // positions need not match the stored ones.
        ordered_json channels = ordered_json::array();
        for (const Channel& channel : orEmpty([&] { return store_.favChannels(*list.id); }))
            if (!isAdult(channel)) channels.push_back(channelIds_.shown(channel.id));
        ordered_json entry;
        entry["id"] = *list.id;
        entry["name"] = list.name;
        entry["preset"] = nullptr;
        entry["isDefault"] = list.isDefault;
        entry["channels"] = std::move(channels);
        favs.push_back(std::move(entry));
    }

    ordered_json groups = ordered_json::array();
    ordered_json channels = ordered_json::array();
    std::map<std::string, size_t> groupIndex;
    for (const Channel& channel : orEmpty([&] { return store_.channelsAll(playlistId); })) {
        if (channel.isSeparator || isAdult(channel)) continue;
        // Channels without a group are gathered under a dash.
        const std::string group = channel.grp.value_or("\u2014");
        // The size is taken before the insertion, so a new group gets its own position in groups
        // and a known one keeps its number: News, Sport, News gives 0, 1, 0. Groups holding only
        // skipped channels do not appear.
        auto [it, added] = groupIndex.emplace(group, groupIndex.size());
        if (added) groups.push_back(group);
        channels.push_back(ordered_json::array({channelIds_.shown(channel.id), channel.name, it->second}));
    }

    ordered_json out;
    out["v"] = 1;
    out["app"] = {{"platform", "ios"}, {"version", version}};
    out["komfort"] = std::move(komfort);
    out["lists"] = std::move(shownLists);
    out["favs"] = std::move(favs);
    out["catalog"] = {{"groups", std::move(groups)}, {"channels", std::move(channels)}};
    // Handed through from the caller; nothing here counts operations.
    out["appliedSeq"] = applied;
    return out;
}

} // namespace ondrel
