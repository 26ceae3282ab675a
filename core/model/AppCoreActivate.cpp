/*
 * Opens a playlist in stages. The stored channels are read on a reader and shown first; an empty,
 * forced or overdue list then goes to a loader that syncs it. Results come back through the main
 * queue, where the activation count, the cancel token or the active id decides whether they still
 * apply. A first load shows its live section as soon as it is in, and at the end keeps those
 * channels and refreshes only their layout when it can. Completed loads meet in finishLoad, which
 * settles the phase, the update stamp and the guide sync.
 */
#include "core/base/Clock.h"
#include "core/base/WorkerPool.h"
#include "core/catalog/CatalogStore.h"
#include "core/model/ActiveListChoice.h"
#include "core/model/AppCore.h"
#include "core/model/AppLoadTask.h"
#include "core/prefs/Preferences.h"
#include "core/settings/UpdateStrategy.h"
#include "core/trace/Trace.h"

#include <optional>
#include <utility>

namespace ondrel {

void AppCore::openActiveList() {
    reloadPlaylists();
    const auto chosen = ActiveListChoice::pick(
        state_.playlists, ActiveListChoice::storedId(env_.prefs, ActiveListChoice::kActiveKey),
        ActiveListChoice::storedId(env_.prefs, ActiveListChoice::kPanelDefaultKey));
    if (chosen) {
        activate(*chosen, false);
        return;
    }
    // Only an open gate turns into the no-list screen; any other gate state keeps its own reason.
    if (state_.gate == ListGate::open) assign(Field::gate, state_.gate, ListGate::noList);
}

void AppCore::cancelLoad() {
    if (!loadTask_) return;
    if (!loadTask_->finished) {
        loadTask_->cancel->cancel();
        // The progress text belongs to the load that ends here; nothing else would clear it.
        assign(Field::busy, state_.busy, std::optional<std::string>());
    }
    // Dropping the pointer here is harmless to a running worker, which holds its own reference and
    // sees the cancel through it.
    loadTask_.reset();
}

void AppCore::activate(Playlist playlist, bool force) {
    // These tests come before anything is stopped, so a refused activation leaves the current
    // list, load and playback as they were.
    if (state_.gate != ListGate::open) return;
    if (!store_ || !sync_ || !playlist.id) return;
    const int64_t id = *playlist.id;
    cancelLoad();
    parts().stopPlayback();
    assign(Field::fullscreen, state_.fullscreen, false);
    try {
        store_->setActivePlaylist(id);
    } catch (const std::exception& error) {
        // The enabled flags only matter to other readers of the catalog; the list still opens.
        trace::log(std::string("LISTE hata=") + error.what());
    }
    reloadPlaylists();
    assign(Field::activeId, state_.activeId, std::optional<int64_t>(id));
    assign(Field::group, state_.group, std::optional<std::string>());
    assign(Field::showGroups, state_.showGroups, false);
    assign(Field::playing, state_.playing, std::optional<Channel>());
    // Unlike assign, replace notifies without comparing, so observers hear of the reset even if
    // the list was already empty.
    replace(Field::programs, state_.programs, std::vector<EpgEvent>());
    replace(Field::nowTitles, state_.nowTitles, RunningEvents());

    // A large playlist takes longer than a frame to read: it is read on a worker, and its group
    // titles are worked out from the rows read rather than by a second pass over the table.
    const uint64_t activation = ++activation_;
    readers_->submit([this, id, activation, playlist, force] {
        StoredList stored = storedOf(readChannels(id), id);
        post([this, activation, playlist, force, stored = std::move(stored)]() mutable {
            showStored(activation, playlist, force, std::move(stored));
        });
    });
}

void AppCore::showStored(uint64_t activation, const Playlist& playlist, bool force, StoredList stored) {
    // The count catches what the id cannot: if the same playlist is activated twice, as 7 and then
    // 8, the read carrying 7 is dropped although its id still matches. This keeps one activation
    // from starting two loads.
    if (activation != activation_ || state_.activeId != playlist.id) return;
    const int64_t id = *playlist.id;
    const bool firstLoad = stored.channels.empty();
    if (!firstLoad) {
        show(std::move(stored.channels), std::move(stored.layout));
        const bool due =
            UpdateStrategy::due(UpdateStrategy::current(env_.prefs), id, env_.prefs, env_.clock.wallMs());
        if (!force && !due) {
            // A list that is still fresh ends here without reaching finishLoad, so the version and
            // the guide sync are handled on this path too.
            assign(Field::catalogVersion, state_.catalogVersion, state_.catalogVersion + 1);
            parts().syncEpg(*this);
            return;
        }
    } else {
        assign(Field::phase, state_.phase, AppPhase::loading(playlist.name));
    }
    startLoad(playlist, firstLoad);
}

void AppCore::startLoad(const Playlist& playlist, bool firstLoad) {
    auto task = std::make_shared<LoadTask>();
    task->playlistId = *playlist.id;
    task->firstLoad = firstLoad;
    loadTask_ = task;
    // A first load has no busy text at this point because the loading phase already fills the
    // screen; a refresh behind a shown list names itself here.
    assign(Field::busy, state_.busy, firstLoad ? std::optional<std::string>() : text("I18n.neuWird"));

    SyncRun run = env_.syncRun;
    if (!run) {
        run = [](SourceSync& sync, int64_t id, bool manual, bool first, const SourceSync::Phase& onPhase,
                 const SourceSync::Cancel& cancel) {
            return sync.updateList(id, manual, first, {}, onPhase, cancel);
        };
    }
    loaders_->submit([this, task, run = std::move(run)] {
        const int64_t id = task->playlistId;
        const auto onPhase = [this, task, id](int stage) {
            // The early show happens only on a first load, since a refresh already has its stored
            // list on screen.
            if (stage != SourceSync::phaseVod || !task->firstLoad || task->cancel->cancelled()) return;
            // The live section is in: show it while films and series go on loading behind it.
            StoredList stored = readStored(id);
            if (stored.channels.empty()) return;
            // This tells the end of the load that the channel rows have been read once, so a
            // layout may be enough.
            task->liveRead = true;
            post([this, task, id, stored = std::move(stored)]() mutable {
                if (task->cancel->cancelled() || state_.activeId != id) return;
                show(std::move(stored.channels), std::move(stored.layout));
                // The count is taken after show has raised it. If it becomes 5 here and is 6 when
                // the load ends, another list has been shown since and finishLoadShown reads the
                // stored channels again.
                task->liveShown = shownLists_;
                assign(Field::busy, state_.busy, std::optional<std::string>(text("Mac.vodLoading")));
            });
        };
        SyncReport report = run(*sync_, id, task->firstLoad, task->firstLoad, onPhase, task->cancel);
        if (task->cancel->cancelled()) return;
        // Films and series leave the channel rows as they were: the live section shown is kept
        // rather than read a second time beside it.
        std::optional<ListLayout> layout;
        // An absent layout, from missing titles or a failed read, leads to the full read below.
        if (task->liveRead) layout = readLayout(id);
        if (layout) {
            post([this, task, report = std::move(report), layout = std::move(*layout)]() mutable {
                finishLoadShown(task, report, std::move(layout));
            });
            return;
        }
        finishLoadRead(task, std::move(report));
    });
}

void AppCore::finishLoadRead(const std::shared_ptr<LoadTask>& task, SyncReport report) {
    StoredList stored = readStored(task->playlistId);
    post([this, task, report = std::move(report), stored = std::move(stored)]() mutable {
        finishLoad(task, report, std::move(stored));
    });
}

void AppCore::finishLoadShown(const std::shared_ptr<LoadTask>& task, SyncReport report, ListLayout layout) {
    if (task->cancel->cancelled() || state_.activeId != task->playlistId) return;
    if (task->liveShown != shownLists_) {
        // Another list was shown since: read the stored one after all.
        loaders_->submit([this, task, report = std::move(report)]() mutable {
            // The task can be cancelled while this read waits in the queue, so the token is tested
            // again before the work begins.
            if (!task->cancel->cancelled()) finishLoadRead(task, std::move(report));
        });
        return;
    }
    // The channels are left empty on purpose: finishLoad takes them from the state because of the
    // last argument.
    finishLoad(task, report, StoredList{.channels = {}, .layout = std::move(layout)}, true);
}

void AppCore::finishLoad(const std::shared_ptr<LoadTask>& task, const SyncReport& report, StoredList stored,
                         bool shownKept) {
    // A load cancelled or overtaken on the way changes nothing.
    if (task->cancel->cancelled() || state_.activeId != task->playlistId) return;
    // Marked finished before the first notification, so an observer that asks loadRunning already
    // gets false.
    task->finished = true;
    assign(Field::busy, state_.busy, std::optional<std::string>());
    // The channels are moved out of the state without a notification, and show puts them back with
    // the new layout. Nothing between may rely on state_.channels.
    if (shownKept) stored.channels = std::exchange(state_.channels, {});
    // Only an empty list is a failure. When the sync failed but stored channels exist, they are
    // shown as usual.
    if (stored.channels.empty()) {
        assign(Field::phase, state_.phase,
               AppPhase::failed(text(report.failed ? "AddPlaylistError.UNREADABLE" : "Empty.SETS.s2")));
        return;
    }
    // A failed sync leaves no stamp, so it does not count as an update when the next activation
    // asks whether one is due.
    if (!report.failed) UpdateStrategy::stamp(task->playlistId, env_.prefs, env_.clock.wallMs());
    show(std::move(stored.channels), std::move(stored.layout));
    assign(Field::catalogVersion, state_.catalogVersion, state_.catalogVersion + 1);
    Kanit::log("KATALOG kanal=" + std::to_string(report.channels.total) +
               " film=" + std::to_string(report.vod.total) + " dizi=" + std::to_string(report.series.total) +
               " hata=" + (report.failed ? "true" : "false"));
    parts().syncEpg(*this);
}

} // namespace ondrel
