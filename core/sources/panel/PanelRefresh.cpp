/*
 * Asks the panel once and turns the answer into catalog changes, with the start of a run of empty
 * answers kept in the preferences between calls. run fetches and hands a successful answer to
 * take, which lets the guard decide about an empty one and passes any other to the merge.
 */
#include "core/sources/panel/PanelRefresh.h"

#include "core/base/Clock.h"
#include "core/prefs/Preferences.h"
#include "core/sources/panel/PanelClient.h"
#include "core/sources/panel/PanelEmptyGuard.h"
#include "core/sources/panel/PanelListSync.h"

namespace ondrel {

PanelRefresh::PanelRefresh(const PanelClient& client, CatalogStore& store, Preferences& prefs,
                           const Clock& clock)
    : client_(client)
    , store_(store)
    , prefs_(prefs)
    , clock_(clock) {}

PanelRefresh::Outcome PanelRefresh::run() {
    std::vector<PanelList> lists;
    try {
        lists = client_.fetchLists();
    } catch (const std::exception& error) {
        // A failed ask is no answer: it neither starts nor ends the empty span.
        return {Outcome::Kind::failed, std::nullopt, error.what()};
    }
    return take(lists);
}

PanelRefresh::Outcome PanelRefresh::take(const std::vector<PanelList>& lists) {
    const int64_t now = clock_.wallMs();
    if (lists.empty()) {
        // With a start stored at 1,000,000, an empty answer at 1,599,999 still waits and one at
        // 1,600,000 clears.
        const auto decision = PanelEmptyGuard::decide(static_cast<int64_t>(prefs_.real(kEmptySinceKey)), now);
        if (!decision.clear) {
            if (decision.since == 0) {
                prefs_.remove(kEmptySinceKey);
            } else {
                prefs_.set(kEmptySinceKey, static_cast<double>(decision.since));
            }
            return {Outcome::Kind::emptyWaiting, std::nullopt, {}};
        }
        PanelSyncResult result = PanelListSync::apply({}, store_, now);
        // Removed only after the deletion went through: if apply throws, the stored start stays
        // and the next empty answer need not begin a new wait.
        prefs_.remove(kEmptySinceKey);
        return {Outcome::Kind::emptyCleared, std::move(result), {}};
    }
    prefs_.remove(kEmptySinceKey);
    PanelSyncResult result = PanelListSync::apply(lists, store_, now);
    if (result.defaultId) prefs_.set(kDefaultIdKey, static_cast<double>(*result.defaultId));
    return {Outcome::Kind::merged, std::move(result), {}};
}

} // namespace ondrel
