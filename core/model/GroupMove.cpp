/*
 * Turns a pick-up and a drop on the live group column into a saved order for the active playlist.
 * startMove remembers the row's key; dropMove finds both rows in the live list's working list,
 * moves one within those rows, and splices the result into the saved order of all groups and
 * lists. The new order is then written to the preferences, applied to the published groups and
 * followed by a refresh of the live list.
 */
#include "core/model/GroupMove.h"

#include "core/lists/groups/TvGroupLabels.h"
#include "core/lists/order/FavKey.h"
#include "core/lists/order/ManageOrder.h"
#include "core/model/AppCore.h"
#include "core/model/FavoritesModel.h"
#include "core/model/ListLayout.h"
#include "core/model/LiveList.h"
#include "core/model/LiveRules.h"
#include "core/model/ModelContext.h"
#include "core/model/Notices.h"
#include "core/prefs/Preferences.h"
#include "core/text/TextFormat.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ondrel {

GroupMove::GroupMove(ModelContext& context, LiveList& live, FavoritesModel& favorites, Notices& notices,
                     std::function<void()> changed, std::function<void()> reordered)
    : context_(context)
    , live_(live)
    , favorites_(favorites)
    , notices_(notices)
    , changed_(std::move(changed))
    , reordered_(std::move(reordered)) {}

void GroupMove::setMoving(std::optional<std::string> key) {
    if (key == movingGroup_) return;
    movingGroup_ = std::move(key);
    if (changed_) changed_();
}

void GroupMove::startMove(const std::string& key) {
    setMoving(key);
    context_.core.publish(ModelState::Field::showGroups, &ModelState::showGroups, true);
    notices_.say(context_.text("I18n.grpMoveHintTouch"));
}

void GroupMove::dropMove(const std::optional<std::string>& target) {
    if (!movingGroup_) return;
    const std::string moving = *movingGroup_;
    // The move ends here whatever follows, so a drop that returns early leaves no row picked up.
    setMoving(std::nullopt);

    const std::optional<std::string> title = FavKey::groupTitle(moving);
    const std::string label =
        title ? TvGroupLabels::of(*title, false).display().first : favorites_.favLabel(moving);
    const std::vector<std::string> rows = live_.workingList();
    const auto positionOf = [&rows](const std::string& key) -> std::optional<std::ptrdiff_t> {
        const auto found = std::find(rows.begin(), rows.end(), key);
        if (found == rows.end()) return std::nullopt;
        return found - rows.begin();
    };
    const auto from = positionOf(moving);
    if (!from) return;
    const auto notice = [&] {
        notices_.say(TextFormat::withArgument(context_.text("I18n.toastMoved"), label));
    };
    const std::optional<std::ptrdiff_t> to = target ? positionOf(*target) : std::optional<std::ptrdiff_t>(0);
    // A drop on the row itself, or on a key that is not in the column, shows the notice but leaves
    // the saved order as it was.
    if (!to || *to == *from) {
        notice();
        return;
    }

    AppCore& core = context_.core;
    const std::optional<int64_t> id = core.state().activeId;
    if (!id) return;

    // One key per row in the same sequence, since from and to are positions in rows and are used
    // on keys unchanged.
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const std::string& k : rows)
        keys.push_back(LiveRules::orderKey(k).value_or(k));
    const std::vector<std::string> moved = ManageOrder::move(std::move(keys), *from, *to);

    // Groups and lists that are not on screen are named here too, so that splice is given the
    // whole set and not only the moved rows.
    std::vector<std::string> all;
    all.reserve(core.state().groups.size() + core.state().favLists.size());
    for (const std::string& title : core.state().groups)
        all.push_back(FavKey::storedOfTitle(title));
    for (const FavList& list : core.state().favLists)
        all.push_back(FavKey::stored(list.id.value_or(0)));
    const std::vector<std::string> order = ManageOrder::splice(live_.savedCatOrder(), all, moved);

    std::string encoded;
    try {
        encoded = nlohmann::json(order).dump();
    } catch (const nlohmann::json::exception&) {
        encoded = "[]"; // a title that is no valid UTF-8 cannot be written as JSON
    }
    context_.prefs.set(ListLayout::orderKey(*id), encoded);
    core.publish(
        ModelState::Field::groups, &ModelState::groups,
        ManageOrder::apply(
            core.state().groups, [](const std::string& t) { return FavKey::storedOfTitle(t); }, order));
    // Runs once the preference and the published groups both hold the new order, so whatever is
    // rebuilt from here on can read it.
    live_.refreshCountryIndex();
    live_.invalidate();
    if (reordered_) reordered_();
    notice();
}

} // namespace ondrel
