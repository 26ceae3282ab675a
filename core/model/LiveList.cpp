/*
 * Computes the channel rows and group rows of the live column from the model state and keeps them
 * until an input changes. A read such as visible() gathers the state through inputs(), passes it
 * to the pure functions of LiveRules and stores the result; invalidate() empties the stores, so
 * the next read computes again. The hiding and country setters run the other way: they write a
 * choice to the preferences and publish it to the state, where the next inputs() finds it. Kept
 * channel rows are pointers, so a change of the channels has to be followed by invalidate() before
 * the next read.
 */
#include "core/model/LiveList.h"

#include "core/lists/groups/AdultGate.h"
#include "core/lists/index/LI.h"
#include "core/lists/order/FavKey.h"
#include "core/model/AdultLock.h"
#include "core/model/AppCore.h"
#include "core/model/FavoritesModel.h"
#include "core/model/ListLayout.h"
#include "core/model/ModelContext.h"
#include "core/prefs/Preferences.h"
#include "core/settings/AdultMode.h"

#include <nlohmann/json.hpp>

namespace ondrel {
namespace {

// A set is walked in sorted order, so the stored array does not depend on the order of hiding: "b"
// hidden before "a" still gives ["a","b"].
void storeTextSet(Preferences& prefs, const std::string& key, const std::set<std::string>& texts) {
    prefs.set(key, nlohmann::json(std::vector<std::string>(texts.begin(), texts.end())).dump());
}

} // namespace

LiveList::LiveList(ModelContext& context, FavoritesModel& favorites, AdultLock& lock)
    : context_(context)
    , favorites_(favorites)
    , lock_(lock) {}

// Without an active playlist the id is 0, and the saved order and hidden sets are read and written
// under the keys built for 0.
int64_t LiveList::keyId() const {
    return context_.core.state().activeId.value_or(0);
}

std::vector<std::string> LiveList::savedCatOrder() const {
    return ListLayout::textArray(context_.prefs, ListLayout::orderKey(keyId()))
        .value_or(std::vector<std::string>{});
}

// The lists and sets go in as pointers into the model state and the favourites cache, so the
// result is for use at once and must not be held across a publish. The saved order is read from
// the preferences at each call. groupChannels stays null here; visible() fills it in.
LiveRules::Inputs LiveList::inputs() const {
    const ModelState& s = context_.core.state();
    return LiveRules::Inputs{
        .channels = &s.channels.all(),
        .groups = &s.groups,
        .group = s.group,
        .hiddenGroups = &s.hiddenGroups,
        .hiddenChannels = &s.hiddenChannels,
        .adultHide = AdultMode::hides(context_.prefs),
        .liveSort = s.liveSort,
        .lang = context_.lang ? context_.lang() : std::string("de"),
        .favLists = &s.favLists,
        .multiFavLists = context_.prefs.flag(FavoritesModel::kMultiListsKey),
        .favChannels = &favorites_.favChannelCache(),
        .countryIndex = &s.countryIndex,
        .countryOn = s.countryOn,
        .countrySel = s.countrySel,
        .savedOrder = savedCatOrder(),
        .adultGrp = [](const std::optional<std::string>& g) { return LI::adultGrp(g); },
    };
}

// Rows, group index and titles all refer to channels by address or position, so they are dropped
// together. memo_ stays, because its verdicts depend on the title text alone.
void LiveList::invalidate() {
    ++generation_;
    ++inputsGeneration_;
    visible_.reset();
    allVisible_.reset();
    shownGroups_.reset();
    titles_.clear();
    groupIndex_.reset();
}

// For a new selection inputsGeneration_ stays put and groupIndex_ survives too: going from all
// channels to a group and back computes only visible_.
void LiveList::invalidate(ModelState::Field field) {
    if (field != ModelState::Field::group) {
        invalidate();
        return;
    }
    ++generation_;
    visible_.reset();
}

bool LiveList::affectedBy(ModelState::Field field) const {
    using F = ModelState::Field;
    switch (field) {
    case F::channels:
    case F::groups:
    case F::group:
    case F::countryIndex:
    case F::countryOn:
    case F::countrySel:
    case F::activeId:
    case F::catalogVersion: // raised by a change of the adult setting
    case F::hiddenGroups:
    case F::hiddenChannels:
    case F::favLists:
    case F::liveSort:
    case F::langTick:
        return true;
    default:
        return false;
    }
}

const std::vector<const Channel*>& LiveList::visible() {
    // The all-channels list is kept while groups are opened, so going back costs no new pass.
    std::optional<std::vector<const Channel*>>& list = context_.core.state().group ? visible_ : allVisible_;
    if (!list) {
        LiveRules::Inputs in = inputs();
        // The group index replaces a search through all channels. The pointer is good for this
        // computation only, as invalidate() drops the index it points into.
        if (const std::optional<std::string> title = FavKey::groupTitle(in.group))
            in.groupChannels = &channelsOf(*title);
        list = LiveRules::visible(in, memo_);
    }
    return *list;
}

// The first call after an invalidation walks the channels once; later groups cost one lookup.
// Channels without a group are in no entry. An unknown title gets a shared empty list, static so
// that the returned reference stays valid.
const std::vector<const Channel*>& LiveList::channelsOf(const std::string& title) {
    if (!groupIndex_) {
        groupIndex_.emplace();
        for (const Channel& c : context_.core.state().channels)
            if (c.grp) (*groupIndex_)[*c.grp].push_back(&c);
    }
    static const std::vector<const Channel*> none;
    const auto found = groupIndex_->find(title);
    return found == groupIndex_->end() ? none : found->second;
}

const std::vector<LiveRules::GroupRow>& LiveList::shownGroups() {
    if (!shownGroups_) shownGroups_ = LiveRules::shownGroups(inputs(), memo_);
    return *shownGroups_;
}

std::vector<std::string> LiveList::workingList() {
    return LiveRules::workingList(inputs(), memo_);
}

bool LiveList::dropsGroup(const std::string& title) {
    return LiveRules::dropsGroup(title, inputs(), memo_);
}

bool LiveList::liveSortable() const {
    return LiveRules::liveSortable(context_.core.state().group);
}

std::vector<std::string> LiveList::favRowKeys() const {
    return favorites_.favRowKeys();
}

// The count includes hidden groups, the same count LiveRules::shownGroups tests, so the toggle and
// the rows agree.
bool LiveList::countryToggleShown() const {
    const ModelState& s = context_.core.state();
    return LiveRules::countryToggleShown(s.groups.size(), s.countryIndex);
}

std::string LiveList::countryResolved() const {
    const ModelState& s = context_.core.state();
    return LiveRules::countryResolved(s.countryIndex, s.countrySel);
}

std::string LiveList::chName(const Channel& channel) const {
    // A row reads its title for every role and drawing; a channel of the model's list keeps
    // its title until the list changes.
    const std::vector<Channel>& channels = context_.core.state().channels;
    const bool listed =
        !channels.empty() && &channel >= channels.data() && &channel < channels.data() + channels.size();
    // A channel held elsewhere, such as a copy in the favourites cache, has no position in the
    // list, so its title is worked out at each call.
    if (!listed) return LiveRules::chName(channel, context_.core.state().groupCodes);
    if (titlesOf_ != channels.data()) {
        titles_.clear();
        titlesOf_ = channels.data();
    }
    // Only the rows drawn ask, a few dozen of a list of thousands: no place is kept for the others.
    const auto at = static_cast<size_t>(&channel - channels.data());
    // The key is the offset from the start of the array: the channel at data() + 5 is kept under
    // 5.
    if (const auto found = titles_.find(at); found != titles_.end()) return found->second;
    return titles_.emplace(at, LiveRules::chName(channel, context_.core.state().groupCodes)).first->second;
}

// The choice is stored only for an active playlist, but published in either case.
void LiveList::setCountryOn(bool on) {
    AppCore& core = context_.core;
    if (const auto id = core.state().activeId) GroupCountry::Prefs::setEnabled(*id, on, context_.prefs);
    core.publish(ModelState::Field::countryOn, &ModelState::countryOn, on);
}

// The key is published as picked; countryResolved() matches it against the index when read.
void LiveList::pickCountry(const std::string& key) {
    AppCore& core = context_.core;
    core.publish(ModelState::Field::countrySel, &ModelState::countrySel, key);
    if (const auto id = core.state().activeId)
        GroupCountry::Prefs::setLastCountry(*id, "live", std::optional<std::string>(key), context_.prefs);
}

void LiveList::refreshCountryIndex() {
    context_.core.publish(ModelState::Field::countryIndex, &ModelState::countryIndex,
                          LiveRules::countryIndex(inputs(), memo_));
}

// The steps build on each other: the set is stored before it is moved into the state, and the
// later steps read the state just published.
void LiveList::setGroupHidden(const std::string& title, bool hidden) {
    AppCore& core = context_.core;
    std::set<std::string> groups = core.state().hiddenGroups;
    if (hidden) {
        groups.insert(title);
    } else {
        groups.erase(title);
    }
    storeTextSet(context_.prefs, ListLayout::hiddenGroupsKey(keyId()), groups);
    core.publish(ModelState::Field::hiddenGroups, &ModelState::hiddenGroups, std::move(groups));
    const std::optional<std::string> group = FavKey::groupTitle(core.state().group);
    // A hidden group cannot stay open: the selection goes back to all channels.
    if (group && core.state().hiddenGroups.contains(*group))
        core.publish(ModelState::Field::group, &ModelState::group, std::optional<std::string>());
    // The index holds only groups that no filter drops, so it is rebuilt from the new hidden set.
    refreshCountryIndex();
}

void LiveList::setChannelHidden(const std::string& id, bool hidden) {
    AppCore& core = context_.core;
    std::set<std::string> channels = core.state().hiddenChannels;
    if (hidden) {
        channels.insert(id);
    } else {
        channels.erase(id);
    }
    storeTextSet(context_.prefs, ListLayout::hiddenChannelsKey(keyId()), channels);
    core.publish(ModelState::Field::hiddenChannels, &ModelState::hiddenChannels, std::move(channels));
}

void LiveList::openGroup(const std::optional<std::string>& key) {
    AppCore& core = context_.core;
    // The key is captured by value because askPin receives this function, which may then outlive
    // the caller's argument.
    const auto open = [&core, key] {
        core.publish(ModelState::Field::group, &ModelState::group, key);
        core.publish(ModelState::Field::showGroups, &ModelState::showGroups, false);
    };
    const std::optional<std::string> title = FavKey::groupTitle(key);
    if (title && AdultGate::isAdultGroup(*title) && !lock_.adultUnlocked()) {
        lock_.askPin(open);
        return;
    }
    open();
}

} // namespace ondrel
