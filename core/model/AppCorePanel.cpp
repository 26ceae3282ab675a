#include "core/base/Clock.h"
#include "core/base/WorkerPool.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/model/AppCore.h"
#include "core/model/AppLoadTask.h"
#include "core/prefs/Preferences.h"
#include "core/settings/AppClock.h"
#include "core/settings/CacheCleaner.h"
#include "core/sources/panel/PanelClient.h"
#include "core/sources/panel/PanelEmptyGuard.h"
#include "core/sources/panel/PanelRefresh.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

// The web panel's answers, the merge of its playlists, closing everything and the reset.
// Deleting a large playlist with its guide takes seconds, so the catalog work runs on the
// panel worker and the main thread only decides and shows.
namespace ondrel {
namespace {

bool contains(const std::vector<int64_t>& ids, const std::optional<int64_t>& id) {
    return id && std::find(ids.begin(), ids.end(), *id) != ids.end();
}

} // namespace

// The ask counts as under way until its answer is merged, so that two merges never overlap.
void AppCore::takePanelAnswer(PanelAnswer answer, uint64_t resets) {
    lastPanelCheck_ = env_.clock.monotonicMs();
    // Asked before a reset: the reset asks again once its catalog work is done.
    if (resets != resets_) {
        assign(Field::panelChecking, state_.panelChecking, false);
        return;
    }
    const bool wasOpen = state_.gate == ListGate::open;
    if (!answer.lists) {
        trace::log("PANEL hata=" + trace::maskUrl(answer.error));
        assign(Field::panelChecking, state_.panelChecking, false);
        finishPanelAnswer(wasOpen, false, {});
        return;
    }
    syncPanelLists(*answer.lists, [this, wasOpen](PanelMerge merge) {
        assign(Field::panelChecking, state_.panelChecking, false);
        finishPanelAnswer(wasOpen, true, merge);
    });
}

void AppCore::syncPanelLists(const std::vector<PanelList>& lists, std::function<void(PanelMerge)> then) {
    if (!store_) {
        then({});
        return;
    }
    if (lists.empty()) {
        const int64_t now = env_.clock.wallMs();
        const auto decision =
            PanelEmptyGuard::decide(static_cast<int64_t>(env_.prefs.real(PanelRefresh::kEmptySinceKey)), now);
        if (!decision.clear) {
            if (decision.since == 0) {
                env_.prefs.remove(PanelRefresh::kEmptySinceKey);
            } else {
                env_.prefs.set(PanelRefresh::kEmptySinceKey, static_cast<double>(decision.since));
            }
            then({});
            return;
        }
        // Every answer has been empty for ten minutes: the panel's playlists go.
        std::vector<int64_t> ids;
        try {
            for (const Playlist& playlist : store_->playlists())
                if (playlist.fromPanel && playlist.id) ids.push_back(*playlist.id);
        } catch (const std::exception&) {
            ids.clear(); // nothing readable, nothing deleted; the key stays for the next answer
        }
        if (contains(ids, state_.activeId)) closeEverything();
        panelWorker_->submit([this, ids, then = std::move(then), resets = resets_]() mutable {
            deletePlaylists(ids);
            post([this, then = std::move(then), resets] {
                if (resets != resets_) {
                    assign(Field::panelChecking, state_.panelChecking, false);
                    return;
                }
                env_.prefs.remove(PanelRefresh::kEmptySinceKey);
                then({});
            });
        });
        return;
    }
    // A playlist that did not come from the panel goes with this merge.
    if (const auto active = state_.active(); active && !active->fromPanel) closeEverything();
    panelWorker_->submit([this, lists, then = std::move(then), resets = resets_]() mutable {
        PanelMerge merge = mergePanelLists(lists);
        post([this, merge = std::move(merge), then = std::move(then), resets] {
            if (resets != resets_) {
                assign(Field::panelChecking, state_.panelChecking, false);
                return;
            }
            then(merge);
        });
    });
}

AppCore::PanelMerge AppCore::mergePanelLists(const std::vector<PanelList>& lists) {
    // The merge never asks the panel itself; the client is only the refresh's partner.
    const PanelClient idle(std::string(), identity_, false);
    PanelRefresh refresh(idle, *store_, env_.prefs, env_.clock);
    PanelRefresh::Outcome outcome;
    try {
        outcome = refresh.take(lists);
    } catch (const std::exception&) {
        // The catalog stays as it was; the next answer merges again.
        return {};
    }
    if (!outcome.result) return {};
    const PanelSyncResult& result = *outcome.result;
    PanelMerge merge{.merged = true, .removedIds = result.removedIds, .updated = !result.updatedIds.empty()};

    // The dropped playlists' channels are gone already; their guide fetch state goes too.
    if (epg_) {
        for (const int64_t id : result.removedIds) {
            try {
                epg_->clearPlaylist(id, std::vector<std::string>{});
            } catch (const std::exception& error) {
                // A stale fetch state only costs one early guide download.
                trace::log(std::string("EPG hata=") + error.what());
            }
        }
    }
    // The catalog holds only the panel's playlists afterwards.
    std::vector<int64_t> foreign;
    try {
        for (const Playlist& playlist : store_->playlists())
            if (!playlist.fromPanel && playlist.id) foreign.push_back(*playlist.id);
    } catch (const std::exception&) {
        foreign.clear(); // the next merge tries again
    }
    deletePlaylists(foreign);
    return merge;
}

void AppCore::deletePlaylists(const std::vector<int64_t>& ids) {
    if (ids.empty() || !store_) return;
    std::vector<std::set<std::string>> guideIds(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        try {
            guideIds[i] = store_->epgIds(ids[i]);
        } catch (const std::exception&) {
            guideIds[i].clear(); // the guide rows stay; the playlist still goes
        }
        try {
            store_->deletePlaylist(ids[i]);
        } catch (const std::exception& error) {
            // Left for the next merge, which deletes what the panel no longer delivers.
            trace::log(std::string("LISTE hata=") + error.what());
        }
    }
    if (!epg_) return;
    // Programmes are kept per guide channel: a channel another playlist still names keeps them.
    std::set<std::string> stillNamed;
    try {
        for (const Playlist& playlist : store_->playlists()) {
            if (!playlist.id || std::find(ids.begin(), ids.end(), *playlist.id) != ids.end()) continue;
            std::set<std::string> named = store_->epgIds(*playlist.id);
            stillNamed.merge(named);
        }
    } catch (const std::exception&) {
        return; // without knowing what stays named, no programme is deleted
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        std::vector<std::string> unused;
        for (const std::string& id : guideIds[i])
            if (!stillNamed.contains(id)) unused.push_back(id);
        try {
            epg_->clearPlaylist(ids[i], unused);
        } catch (const std::exception& error) {
            // Programmes of a deleted playlist only cost space; the next import replaces them.
            trace::log(std::string("EPG hata=") + error.what());
        }
    }
}

void AppCore::finishPanelAnswer(bool wasOpen, bool answered, const PanelMerge& merge) {
    if (merge.merged && (contains(merge.removedIds, state_.activeId) || merge.updated)) {
        // Opened again below, so a renamed or re-keyed playlist shows anew.
        assign(Field::activeId, state_.activeId, std::optional<int64_t>());
    }
    if (answered) {
        assign(Field::gate, state_.gate, ListGate::open);
        env_.prefs.set(kPanelAnsweredKey, true);
    }
    reloadPlaylists();
    if (state_.gate != ListGate::open) {
        closeEverything();
        return;
    }
    if (state_.playlists.empty()) {
        assign(Field::gate, state_.gate, ListGate::noList);
        closeEverything();
        return;
    }
    if (wasOpen && state_.active() && !state_.channels.empty()) return;
    // A first load still under way is not started over by an answer that changed nothing of it.
    if (wasOpen && state_.active() && loadRunning() && loadTask_->playlistId == state_.activeId) return;
    openActiveList();
}

void AppCore::closeEverything() {
    parts().stopPlayback();
    assign(Field::fullscreen, state_.fullscreen, false);
    cancelLoad();
    ++activation_;
    assign(Field::playing, state_.playing, std::optional<Channel>());
    retire(std::exchange(state_.channels, {}));
    notify(Field::channels);
    replace(Field::groups, state_.groups, std::vector<std::string>());
    replace(Field::nowTitles, state_.nowTitles, RunningEvents());
    assign(Field::activeId, state_.activeId, std::optional<int64_t>());
    assign(Field::phase, state_.phase, AppPhase::needSource());
}

void AppCore::wipeAll() {
    parts().stopPlayback();
    assign(Field::fullscreen, state_.fullscreen, false);
    std::vector<int64_t> ids;
    if (store_) {
        // A copy: closing tells the observer of every field it clears, and whatever the observer
        // does may republish the playlists under the loop.
        const std::vector<Playlist> playlists = state_.playlists;
        for (const Playlist& playlist : playlists) {
            if (!playlist.id) continue;
            if (playlist.id == state_.activeId) closeEverything();
            ids.push_back(*playlist.id);
        }
    }
    // Answers and merges asked for before this point are dropped when they arrive.
    ++resets_;
    // The panel's address is configuration the user wrote, not data: it outlives the reset.
    const std::optional<Preferences::Value> panelBase = env_.prefs.value(PanelClient::kBaseUrlKey);
    env_.prefs.removeAll();
    if (panelBase)
        std::visit([&](const auto& v) { env_.prefs.set(PanelClient::kBaseUrlKey, v); }, *panelBase);
    // The stored zone went with the preferences: the system's is in force from now on.
    AppClock::apply(env_.prefs);
    panelWorker_->submit([this, ids] {
        deletePlaylists(ids);
        emptyCaches();
        // A merge that ran on this worker before the reset may have written these after the
        // preferences went.
        env_.prefs.remove(PanelRefresh::kEmptySinceKey);
        env_.prefs.remove(PanelRefresh::kDefaultIdKey);
        post([this] { askPanel(); });
    });
    assign(Field::playlists, state_.playlists, std::vector<Playlist>());
    closeEverything();
    assign(Field::gate, state_.gate, ListGate::checking);
    assign(Field::themeKey, state_.themeKey, std::string(ModelState::kDefaultTheme));
}

void AppCore::emptyCaches() const {
    // A file another task still holds stays; the next clear or the hourly sweep takes it.
    CacheCleaner::clear(env_.tempDir ? std::vector{*env_.tempDir} : CacheCleaner::dirs());
}

void AppCore::setTheme(const std::string& name) {
    env_.prefs.set(kThemeKey, name);
    assign(Field::themeKey, state_.themeKey, name);
}

void AppCore::leaveLive() {
    // A film or episode goes on playing across the tabs.
    if (parts().vodActive()) return;
    parts().endLive();
    parts().stopPlayer();
    assign(Field::playing, state_.playing, std::optional<Channel>());
}

void AppCore::retry() {
    if (const auto active = state_.active()) activate(*active, true);
    askPanel();
}

void AppCore::showReady() {
    // Without an open gate the ready layout cannot be shown; the gate would stand in for it.
    if (state_.gate != ListGate::open) return;
    assign(Field::phase, state_.phase, AppPhase::ready());
}

} // namespace ondrel
