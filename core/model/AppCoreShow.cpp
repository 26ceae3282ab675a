/*
 * Puts a loaded channel list on screen and, when the model was not ready before, resumes the last
 * watched channel. The list and its layout are moved into the state field by field, and observers
 * hear of the changes as they happen, so later steps rely on earlier ones. The start channel is
 * looked up in the channels, groups and hidden sets just published, which is why it comes after
 * them.
 */
#include "core/base/FreeMemory.h"
#include "core/lists/order/FavKey.h"
#include "core/model/AppCore.h"
#include "core/prefs/Preferences.h"
#include "core/session/channel/ChannelKey.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <utility>

namespace ondrel {
namespace {

// Takes at most n titles, and fewer when the list is shorter; an empty list gives an empty string.
// With n = 3 and the titles A, B, C, D the result is A;B;C for the separator used below.
std::string joinFirst(const std::vector<std::string>& titles, size_t n, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < std::min(n, titles.size()); ++i) {
        if (i) out += separator;
        out += trace::clipped(titles[i]);
    }
    return out;
}

} // namespace

void AppCore::show(ChannelList channels, ListLayout layout) {
    // Read before the phase is set to ready further down; afterwards the first show could not be
    // told from a later one.
    const bool wasReady = state_.phase.kind == AppPhase::Kind::ready;
    if (layout.liveSort) setLiveSort(*layout.liveSort);
    const auto playable =
        std::count_if(channels.begin(), channels.end(), [](const Channel& c) { return !c.isSeparator; });
    retire(std::exchange(state_.channels, std::move(channels)));
    // Counts every shown list, so a load task can note the count at which its live section
    // appeared.
    ++shownLists_;
    notify(Field::channels);
    replace(Field::groups, state_.groups, std::move(layout.titles));
    assign(Field::phase, state_.phase, AppPhase::ready());
    state_.groupCodes = std::move(layout.groupCodes);

    // The hidden sets were read with the layout, so the country index below agrees with them.
    assign(Field::hiddenGroups, state_.hiddenGroups, std::move(layout.hiddenGroups));
    assign(Field::hiddenChannels, state_.hiddenChannels, std::move(layout.hiddenChannels));
    parts().loadFavs();

    replace(Field::countryIndex, state_.countryIndex, std::move(layout.countryIndex));
    // A layout without a country choice leaves the current one as it is.
    if (layout.countryOn) assign(Field::countryOn, state_.countryOn, *layout.countryOn);
    if (layout.countrySel) assign(Field::countrySel, state_.countrySel, std::move(*layout.countrySel));

    // A selected group that the new list no longer has is dropped. A selection that yields no
    // group title is kept.
    if (const auto title = FavKey::groupTitle(state_.group);
        title && std::find(state_.groups.begin(), state_.groups.end(), *title) == state_.groups.end())
        assign(Field::group, state_.group, std::optional<std::string>());

    parts().refreshNow();

    // Closing everything leaves the ready phase, so a list opened after that starts its channel
    // again, while a refresh of a shown list does not.
    if (!wasReady) {
        startChannel();
        Kanit::log("LISTE kanal=" + std::to_string(playable) + " grup=" +
                   std::to_string(state_.groups.size()) + " ilk=" + joinFirst(state_.groups, 3, ";"));
        env_.kanit.listShown();
        // Reading the list left freed memory in the heap arenas of the threads that read it; it
        // goes back to the system now instead of staying resident beside the start film.
        returnFreeMemory();
    }
}

void AppCore::startChannel() {
    const Kanit& kanit = env_.kanit;
    // During such a run an unset switch also prevents the start, since an empty optional differs
    // from "1".
    if (kanit.on() && kanit.switches().acilis != std::optional<std::string>("1")) return;
    if (state_.playing) return;
    const auto lastId = env_.prefs.text("last_channel_id");
    if (!lastId) return;
    const ChannelKey key = ChannelKey::of(env_.prefs);
    const auto found = std::find_if(state_.channels.begin(), state_.channels.end(), [&](const Channel& c) {
        return !c.isSeparator && key.names(*lastId, c.id);
    });
    if (found == state_.channels.end()) return;
    // A copy, because the assignments below inform observers, and the list may be replaced before
    // the channel is played.
    const Channel channel = *found;

    const std::string lastGroup = env_.prefs.text("last_group").value_or("");
    if (!lastGroup.empty()) {
        const std::string key = FavKey::fromStored(lastGroup);
        if (const auto listId = FavKey::listId(key)) {
            // A favourites list that no longer exists selects nothing.
            if (std::any_of(state_.favLists.begin(), state_.favLists.end(),
                            [&](const FavList& list) { return list.id == listId; }))
                assign(Field::group, state_.group, std::optional<std::string>(key));
        } else if (const std::string title = *FavKey::groupTitle(key);
                   std::find(state_.groups.begin(), state_.groups.end(), title) != state_.groups.end() &&
                   !state_.hiddenGroups.contains(title)) {
            // Only a group that is present and not hidden is selected again; otherwise the
            // selection stays as it was and the channel still plays.
            assign(Field::group, state_.group, std::optional<std::string>(key));
        }
    }

    parts().play(channel);
    const bool previewFullWindow =
        env_.prefs.contains("live_preview_mode") && env_.prefs.integer("live_preview_mode") == 2;
    // Either preference is enough, and neither switches full screen off here.
    if (env_.prefs.integer("start_mode") == 1 || previewFullWindow)
        assign(Field::fullscreen, state_.fullscreen, true);
}

} // namespace ondrel
