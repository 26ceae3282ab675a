#pragma once

#include "core/lists/groups/GroupCountry.h"
#include "core/records/Channel.h"
#include "core/records/FavList.h"
#include "core/vod/VodSort.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ondrel {

// The rules of the live column: which group rows are offered and in which order, which
// channels a selection shows, and the title of a channel row. Pure work on the values given.
namespace LiveRules {

// What the column is computed from.
struct Inputs {
    const std::vector<Channel>* channels = nullptr; // separator rows included
    // The channels of the selected group in list order, when known: the list is then not
    // searched for them.
    const std::vector<const Channel*>* groupChannels = nullptr;
    const std::vector<std::string>* groups = nullptr;
    std::optional<std::string> group{}; // a key (FavKey); absent: all channels
    const std::set<std::string>* hiddenGroups = nullptr;
    const std::set<std::string>* hiddenChannels = nullptr;
    bool adultHide = false; // the preference "adult_hide"
    VodSort liveSort = VodSort::standard;
    std::string lang = "de";
    const std::vector<FavList>* favLists = nullptr;
    bool multiFavLists = false;
    const std::map<int64_t, std::vector<Channel>>* favChannels = nullptr;
    const GroupCountry::Index* countryIndex = nullptr;
    bool countryOn = false;
    std::string countrySel = GroupCountry::all;
    std::vector<std::string> savedOrder{}; // stored texts (FavKey::storedOf)
    // The list index's adult mark of a group; empty: the marker words.
    std::function<bool(const std::optional<std::string>&)> adultGrp{};
};

// Remembers the marker-word test per group title: a large list asks it for every channel.
class AdultMemo {
public:
    bool isAdultGroup(const std::string& title);

private:
    static constexpr size_t kLimit = 50'000;
    std::unordered_map<std::string, bool> verdicts_;
};

struct GroupRow {
    std::string id;                     // a key (FavKey): a group's or a favourites list's
    std::optional<std::string> plain{}; // the label shown in country mode
    friend bool operator==(const GroupRow&, const GroupRow&) = default;
};

// A group hidden by the user, or adult while "adult_hide" is on, shows in no list.
bool dropsGroup(const std::string& title, const Inputs& in, AdultMemo& memo);

// The channel column, as rows pointing at the channels of the inputs (the shown list or a
// favourites list): valid while those stay as they are.
std::vector<const Channel*> visible(const Inputs& in, AdultMemo& memo);
// False exactly for a favourites row with a list number.
bool liveSortable(const std::optional<std::string>& group);
std::vector<std::string> favRowKeys(const std::vector<FavList>& lists, bool multiFavLists);
std::vector<GroupRow> shownGroups(const Inputs& in, AdultMemo& memo);
// The rows outside country mode, before adult groups go last, without the placeholder
// favourites row: the list a drop works on.
std::vector<std::string> workingList(const Inputs& in, AdultMemo& memo);
// The stored text of a row's key (FavKey::storedOf), absent for the placeholder row of no list.
std::optional<std::string> orderKey(const std::string& key);

bool countryToggleShown(size_t groupCount, const GroupCountry::Index& index);
std::string countryResolved(const GroupCountry::Index& index, const std::string& selected);
// The country index of the groups that no filter drops.
GroupCountry::Index countryIndex(const Inputs& in, AdultMemo& memo);

// The title a channel row shows.
std::string chName(const Channel& channel, const std::unordered_map<std::string, std::string>& groupCodes);

} // namespace LiveRules
} // namespace ondrel
