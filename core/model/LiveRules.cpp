/*
 * Decides which group rows and channels the live column shows, purely from the Inputs it is given.
 * Groups pass through dropsGroup(), which both the row functions and the channel pass use, so a
 * dropped group loses its row and its channels alike. Row keys are then built, put in the saved
 * order and, for display, rearranged with adult groups last; country mode takes its rows from the
 * country index instead. The AdultMemo passed along carries the marker-word verdicts from call to
 * call.
 */
#include "core/model/LiveRules.h"

#include "core/lists/groups/AdultGate.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/TvGroupLabels.h"
#include "core/lists/naming/ChannelTitle.h"
#include "core/lists/order/FavKey.h"
#include "core/lists/order/ManageOrder.h"
#include "core/model/LiveSort.h"

#include <string_view>
#include <unordered_set>

namespace ondrel::LiveRules {
namespace {

// How many channels ahead of the one read their texts are asked for.
constexpr size_t kPrefetchDistance = 8;

// An empty adultGrp cannot be called, so the marker words decide then.
bool hasAdultGrp(const Inputs& in, const Channel& c) {
    return in.adultGrp ? in.adultGrp(c.grp) : AdultGate::isAdultGroup(c.grp);
}

// Whether a channel's group passes; the verdict of the last group is kept, since the channels
// of a group usually follow one another.
class GroupPass {
public:
    // dropAdult leaves out adult groups even while adultHide is off; visible() sets it when no
    // group is selected.
    GroupPass(const Inputs& in, AdultMemo& memo, bool dropAdult)
        : in_(in)
        , memo_(memo)
        , dropAdult_(dropAdult) {}

    bool operator()(const std::string& title) {
        if (last_ && *last_ == title) return pass_;
        // Keeps the address of the channel's own title instead of a copy, so the channels must
        // stay in place during the pass. For the groups A, A, B the verdict is worked out twice,
        // not three times.
        last_ = &title;
        pass_ = !dropsGroup(title, in_, memo_) && !(dropAdult_ && memo_.isAdultGroup(title));
        return pass_;
    }

private:
    const Inputs& in_;
    AdultMemo& memo_;
    bool dropAdult_;
    const std::string* last_ = nullptr;
    bool pass_ = true;
};

std::vector<std::string> filteredGroups(const Inputs& in, AdultMemo& memo) {
    std::vector<std::string> rows;
    rows.reserve(in.groups->size());
    for (const std::string& g : *in.groups)
        if (!dropsGroup(g, in, memo)) rows.push_back(g);
    return rows;
}

// The rows of the groups no filter drops, as keys.
std::vector<std::string> groupKeys(const Inputs& in, AdultMemo& memo) {
    std::vector<std::string> keys = filteredGroups(in, memo);
    for (std::string& key : keys)
        key = FavKey::ofGroup(key);
    return keys;
}

// Saved texts are in stored form, so each key is turned into that form for the comparison while
// the key itself is what gets ordered.
std::vector<std::string> ordered(std::vector<std::string> keys, const std::vector<std::string>& savedOrder) {
    return ManageOrder::apply(
        std::move(keys), [](const std::string& k) { return FavKey::storedOf(k); }, savedOrder);
}

} // namespace

bool AdultMemo::isAdultGroup(const std::string& title) {
    if (const auto found = verdicts_.find(title); found != verdicts_.end()) return found->second;
    // Bounds the memory: with 50,000 titles held, the next new one empties the map first. That
    // costs only repeated tests, since a title's verdict does not change.
    if (verdicts_.size() >= kLimit) verdicts_.clear();
    const bool adult = AdultGate::isAdultGroup(title);
    verdicts_.emplace(title, adult);
    return adult;
}

bool dropsGroup(const std::string& title, const Inputs& in, AdultMemo& memo) {
    return in.hiddenGroups->contains(title) || (in.adultHide && memo.isAdultGroup(title));
}

std::vector<const Channel*> visible(const Inputs& in, AdultMemo& memo) {
    // A favourites list takes neither the hidden sets nor the sort: its rows keep the list's
    // order, without separators and adult channels. An id with no entry gives an empty column.
    if (const auto listId = FavKey::listId(in.group)) {
        std::vector<const Channel*> out;
        const auto found = in.favChannels->find(*listId);
        if (found == in.favChannels->end()) return out;
        for (const Channel& c : found->second)
            if (!c.isSeparator && !c.adult && !hasAdultGrp(in, c)) out.push_back(&c);
        return out;
    }

    // The hidden channels as a hash set: a large list looks every channel up.
    std::unordered_set<std::string_view> hidden;
    // The views point into the texts of in.hiddenChannels, which must stay unchanged until the
    // pass ends.
    hidden.reserve(in.hiddenChannels->size());
    for (const std::string& id : *in.hiddenChannels)
        hidden.insert(id);
    GroupPass pass(in, memo, !in.group);
    const std::optional<std::string> title = FavKey::groupTitle(in.group);

    std::vector<const Channel*> out;
    // Separators are taken like channels here; sortRows() removes them for az and za. A channel
    // without a group skips the group test.
    const auto take = [&](const Channel& c) {
        if (!hidden.empty() && hidden.contains(c.id)) return;
        if (c.grp && !pass(*c.grp)) return;
        out.push_back(&c);
    };
    if (title && in.groupChannels) {
        out.reserve(in.groupChannels->size());
        for (const Channel* c : *in.groupChannels)
            take(*c);
    } else if (title) {
        // Most channels are of other groups and their texts not needed: no prefetch.
        out.reserve(256);
        for (const Channel& c : *in.channels)
            if (c.grp == title) take(c);
    } else {
        // Each channel's group and id texts lie apart from its record, so the whole list would
        // wait on memory once per channel: ask for those of a channel some places ahead.
        const auto prefetch = [&](const Channel& c) {
            if (c.grp) __builtin_prefetch(c.grp->data());
            if (!hidden.empty()) __builtin_prefetch(c.id.data());
        };
        const std::vector<Channel>& channels = *in.channels;
        out.reserve(channels.size());
        for (size_t i = 0; i < channels.size(); ++i) {
            // The bound keeps the look-ahead inside the list: with 20 channels the last request is
            // made at position 11, for channel 19.
            if (i + kPrefetchDistance < channels.size()) prefetch(channels[i + kPrefetchDistance]);
            take(channels[i]);
        }
    }
    LiveSort::sortRows(out, in.liveSort, in.lang);
    return out;
}

bool liveSortable(const std::optional<std::string>& group) {
    return !FavKey::listId(group);
}

// The result has at least one key. Without multiple lists only the first list counts, and with no
// lists the placeholder key of list 0 stands in.
std::vector<std::string> favRowKeys(const std::vector<FavList>& lists, bool multiFavLists) {
    std::vector<std::string> keys;
    for (const FavList& list : lists) {
        keys.push_back(FavKey::of(list.id.value_or(0)));
        if (!multiFavLists) break;
    }
    if (keys.empty()) keys.push_back(FavKey::of(0));
    return keys;
}

std::optional<std::string> orderKey(const std::string& key) {
    // listId gives an optional, and an absent one is not equal to 0, so a key without a list
    // number goes on to storedOf.
    if (FavKey::listId(key) == 0) return std::nullopt;
    return FavKey::storedOf(key);
}

bool countryToggleShown(size_t groupCount, const GroupCountry::Index& index) {
    return groupCount >= static_cast<size_t>(GroupCountry::minGroups) && GroupCountry::qualifies(index);
}

std::string countryResolved(const GroupCountry::Index& index, const std::string& selected) {
    return GroupCountry::resolve(selected, GroupCountry::railKeys(index, false));
}

// Country mode needs the switch on, the toggle on offer and a selection that resolves to a
// country; if one fails, the ordinary rows are built. Country rows come without favourites rows,
// saved order or adult-last step.
std::vector<GroupRow> shownGroups(const Inputs& in, AdultMemo& memo) {
    std::vector<GroupRow> rows;
    const std::string resolved = countryResolved(*in.countryIndex, in.countrySel);
    if (in.countryOn && countryToggleShown(in.groups->size(), *in.countryIndex) &&
        GroupCountry::isCountry(resolved)) {
        for (const GroupCountry::G& g : in.countryIndex->groupsOf(resolved)) {
            std::string text = TvGroupLabels::of(g.label, false).text;
            // An empty label becomes absent, so that plain never holds an empty text.
            rows.push_back({FavKey::ofGroup(g.id),
                            text.empty() ? std::nullopt : std::optional<std::string>(std::move(text))});
        }
        return rows;
    }
    std::vector<std::string> keys = favRowKeys(*in.favLists, in.multiFavLists);
    std::vector<std::string> groups = groupKeys(in, memo);
    keys.insert(keys.end(), std::make_move_iterator(groups.begin()), std::make_move_iterator(groups.end()));
    // Favourites and group keys are ordered as one list, so a saved order can mix them. adultLast
    // comes afterwards and so overrides the saved place of an adult group; a key without a group
    // title counts as not adult.
    keys = AdultGate::adultLast(ordered(std::move(keys), in.savedOrder), [&](const std::string& k) {
        const std::optional<std::string> title = FavKey::groupTitle(k);
        return title && memo.isAdultGroup(*title);
    });
    rows.reserve(keys.size());
    for (std::string& k : keys)
        rows.push_back({std::move(k), std::nullopt});
    return rows;
}

// Built from the same keys and saved order as the ordinary rows of shownGroups(), but positions
// can differ, as adult groups keep their saved place here.
std::vector<std::string> workingList(const Inputs& in, AdultMemo& memo) {
    std::vector<std::string> keys = favRowKeys(*in.favLists, in.multiFavLists);
    std::vector<std::string> groups = groupKeys(in, memo);
    keys.insert(keys.end(), std::make_move_iterator(groups.begin()), std::make_move_iterator(groups.end()));
    keys = ordered(std::move(keys), in.savedOrder);
    std::erase_if(keys, [](const std::string& k) { return !orderKey(k); });
    return keys;
}

GroupCountry::Index countryIndex(const Inputs& in, AdultMemo& memo) {
    std::vector<GroupCountry::G> entries;
    for (const std::string& g : filteredGroups(in, memo))
        entries.push_back({g, ChannelNaming::clean(g)});
    return GroupCountry::Index(entries,
                               [](const GroupCountry::G& g) { return AdultGate::isAdultGroup(g.id); }, {});
}

// The code is looked up by the raw group title; without a group or an entry it stays absent.
std::string chName(const Channel& channel, const std::unordered_map<std::string, std::string>& groupCodes) {
    std::optional<std::string> code;
    if (channel.grp)
        if (const auto found = groupCodes.find(*channel.grp); found != groupCodes.end()) code = found->second;
    return GroupDecor::channelTitle(ChannelNaming::clean(channel.name), code, std::nullopt);
}

} // namespace ondrel::LiveRules
