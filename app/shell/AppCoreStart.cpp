/*
 * Starts the core and keeps its playlists in step with the panel. start() opens the stores,
 * resolves the device identity, opens a stored list if the gate allows it and then asks the panel;
 * timer ticks and activations ask again when the schedule says so. askPanel() does the slow
 * request on a worker and posts the answer to takePanelAnswer(), which merges the lists, settles
 * the gate and then keeps, reopens or closes the active list.
 */
#include "base/Clock.h"
#include "base/MainQueue.h"
#include "base/Paths.h"
#include "base/WorkerPool.h"
#include "catalog/CatalogStore.h"
#include "guide/EpgStore.h"
#include "prefs/Preferences.h"
#include "settings/AppClock.h"
#include "shell/AppCore.h"
#include "shell/AppLoadTask.h"
#include "shell/PanelSchedule.h"
#include "sources/panel/DeviceSeed.h"
#include "sources/panel/PanelClient.h"
#include "sources/panel/PanelRefresh.h"
#include "sources/xtream/XtreamClient.h"
#include "vod/VodInfoService.h"

#include <algorithm>
#include <utility>

namespace ondrel {

void AppCore::start() {
    // Both ways out of start() leave the starting phase, so a second call returns here.
    if (state_.phase.kind != AppPhase::Kind::starting) return;
    AppClock::apply(env_.prefs);
    try {
        if (env_.dataDir) {
            paths::ensurePrivateFolder(*env_.dataDir);
            dataDir_ = *env_.dataDir;
        } else {
            dataDir_ = paths::dataFolder();
        }
        store_ = std::make_unique<CatalogStore>(dataDir_, env_.clock);
        xtream_ = std::make_unique<XtreamClient>();
        sync_ = std::make_unique<SourceSync>(*store_, *xtream_, ChannelAliases{}, env_.clock);
        vodXtream_ = std::make_unique<XtreamClient>();
        vodInfo_ = std::make_unique<VodInfoService>(*store_, *vodXtream_);
        epg_ = std::make_unique<EpgStore>(dataDir_ / EpgStore::fileName);
        FileSeedStore seeds(dataDir_ / FileSeedStore::kFileName);
        // Set last in the try: an earlier exception leaves the identity as it was, and askPanel()
        // returns on an empty mac.
        identity_ = DeviceSeed::identity(DeviceSeed::resolve(seeds), DeviceIdentity::kAppPrefix);
    } catch (const std::exception& error) {
        // Shown as it is: the device cannot work without its data folder and databases.
        assign(Field::phase, state_.phase, AppPhase::failed(error.what()));
        installEvents();
        return;
    }
    Kanit::log("KIMLIK mac=" + identity_.mac + " panel=uretim");
    env_.kanit.keepUserPrefs(env_.prefs, env_.atQuit);
    reloadPlaylists();
    // An answer stored by an earlier launch opens the gate at once, so the stored lists show
    // without waiting for the panel or a network.
    if (env_.prefs.flag(kPanelAnsweredKey)) assign(Field::gate, state_.gate, ListGate::open);
    assign(Field::phase, state_.phase, AppPhase::needSource());
    if (state_.gate == ListGate::open) openActiveList();
    askPanel();
    if (env_.kanit.on()) env_.kanit.keepUserPrefs(env_.prefs, env_.atQuit);
    installEvents();
}

void AppCore::installEvents() {
    timer_ = env_.events.repeat(PanelSchedule::kTimerMs, [this, alive = std::weak_ptr<int>(alive_)] {
        // alive_ is held weakly: once it is released, a late event does nothing instead of
        // touching a destroyed core.
        if (!alive.expired()) onTimer();
    });
    activeObserver_ = env_.events.onBecameActive([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) onBecameActive();
    });
}

void AppCore::onTimer() {
    if (env_.hooks.refreshNow) env_.hooks.refreshNow();
    if (PanelSchedule::askOnTimer(lastPanelCheck_, env_.clock.monotonicMs())) askPanel();
}

void AppCore::onBecameActive() {
    if (PanelSchedule::askOnActive(lastPanelCheck_, env_.clock.monotonicMs())) askPanel();
}

void AppCore::askPanel() {
    if (identity_.mac.empty()) return;
    // One request at a time; takePanelAnswer() clears the flag.
    if (state_.panelChecking) return;
    assign(Field::panelChecking, state_.panelChecking, true);
    PanelAsk ask = env_.panelAsk;
    if (!ask) {
        // The address is read now, on the main thread, so a changed preference counts at once.
        ask = [base =
                   PanelClient::configuredBaseUrl(env_.prefs).value_or("")](const DeviceIdentity& identity) {
            try {
                return PanelAnswer{PanelClient(base, identity).fetchLists(), {}};
            } catch (const std::exception& error) {
                // A failure becomes an answer without lists, so takePanelAnswer() still runs and
                // clears panelChecking.
                return PanelAnswer{std::nullopt, error.what()};
            }
        };
    }
    panelWorker_->submit([this, ask = std::move(ask), identity = identity_] {
        PanelAnswer answer = ask(identity);
        post([this, answer = std::move(answer)]() mutable { takePanelAnswer(std::move(answer)); });
    });
}

void AppCore::takePanelAnswer(PanelAnswer answer) {
    assign(Field::panelChecking, state_.panelChecking, false);
    // Failed answers are stamped too, so the schedule counts from the last answer of either kind.
    lastPanelCheck_ = env_.clock.monotonicMs();
    // Taken before the gate moves: the tests below need to know whether it was already open when
    // the answer came.
    const bool wasOpen = state_.gate == ListGate::open;
    if (answer.lists) {
        syncPanelLists(*answer.lists);
        assign(Field::gate, state_.gate, ListGate::open);
        env_.prefs.set(kPanelAnsweredKey, true);
    }
    reloadPlaylists();
    // A failed request does not move the gate. If it was open, the stored lists stay in use; if
    // not, everything is closed.
    if (state_.gate != ListGate::open) {
        closeEverything();
        return;
    }
    // An answer with zero lists still opens the gate above; when no playlists are left after it,
    // the gate moves on from open to noList.
    if (state_.playlists.empty()) {
        assign(Field::gate, state_.gate, ListGate::noList);
        closeEverything();
        return;
    }
    // A list that already shows channels is left alone. syncPanelLists() clears activeId when
    // playlists were updated, which is meant to fail this test and lead to openActiveList().
    if (wasOpen && state_.active() && !state_.channels.empty()) return;
    // A first load still under way is not started over by an answer that changed nothing of it.
    if (wasOpen && state_.active() && loadRunning() && loadTask_->playlistId == state_.activeId) return;
    openActiveList();
}

void AppCore::syncPanelLists(const std::vector<PanelList>& lists) {
    if (!store_) return;
    // The merge never asks the panel itself; the client is only the refresh's partner.
    const PanelClient idle(std::string(), identity_, false);
    PanelRefresh refresh(idle, *store_, env_.prefs, env_.clock);
    PanelRefresh::Outcome outcome;
    try {
        outcome = refresh.take(lists);
    } catch (const std::exception&) {
        // The catalog stays as it was; the next answer merges again.
        return;
    }
    if (!outcome.result) return;
    const PanelSyncResult& result = *outcome.result;
    const bool activeRemoved =
        state_.activeId && std::find(result.removedIds.begin(), result.removedIds.end(), *state_.activeId) !=
                               result.removedIds.end();
    // Guide rows live in a store of their own, which the merge above is not given, so they are
    // cleared here.
    for (const int64_t id : result.removedIds) {
        if (!epg_) break;
        try {
            epg_->clearPlaylist(id, std::vector<std::string>{});
        } catch (const std::exception&) {
            // Guide rows of a deleted playlist only cost space.
        }
    }
    if (activeRemoved && outcome.kind == PanelRefresh::Outcome::Kind::emptyCleared) {
        closeEverything();
    } else if (activeRemoved || !result.updatedIds.empty()) {
        // Opened again by the answer's handling, so a renamed or re-keyed playlist shows anew.
        assign(Field::activeId, state_.activeId, std::optional<int64_t>());
    }
}

void AppCore::closeEverything() {
    if (env_.hooks.stopPlayback) env_.hooks.stopPlayback();
    assign(Field::fullscreen, state_.fullscreen, false);
    cancelLoad();
    ++activation_;
    assign(Field::playing, state_.playing, std::optional<Channel>());
    // Moved out first, leaving an empty list in state_; this goes past assign(), so notify()
    // follows by hand.
    retire(std::exchange(state_.channels, {}));
    notify(Field::channels);
    replace(Field::groups, state_.groups, std::vector<std::string>());
    replace(Field::nowTitles, state_.nowTitles, std::unordered_map<std::string, EpgEvent>());
    assign(Field::activeId, state_.activeId, std::optional<int64_t>());
    assign(Field::phase, state_.phase, AppPhase::needSource());
}

} // namespace ondrel
