/*
 * Builds and tears down the application model and supplies the helpers its other steps rest on.
 * Whole-playlist reads run on worker pools and return through post, which drops work that outlives
 * the model. Published fields change on the main thread, mostly through assign, which stays silent
 * when the value is equal. Replaced channel lists and programme maps are handed to the sweeper so
 * that freeing them does not hold up the main thread. Read failures become empty results here, and
 * callers treat them as such.
 */
#include "core/model/AppCore.h"

#include "core/base/MainQueue.h"
#include "core/base/WorkerPool.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/lists/groups/AdultGate.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/model/AppLoadTask.h"
#include "core/prefs/Preferences.h"
#include "core/session/vod/VodInfoService.h"
#include "core/settings/AdultMode.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/trace/Trace.h"

#include <utility>

namespace ondrel {

AppCore::AppCore(Environment env)
    : env_(std::move(env))
    , readers_(std::make_unique<WorkerPool>(2))
    , loaders_(std::make_unique<WorkerPool>(2))
    , panelWorker_(std::make_unique<WorkerPool>(1))
    , sweeper_(std::make_unique<WorkerPool>(1))
    , guideWorker_(std::make_unique<WorkerPool>(2)) {
    if (auto theme = env_.prefs.text(kThemeKey)) state_.themeKey = std::move(*theme);
}

CoreParts& AppCore::parts() const {
    static CoreParts none;
    return env_.parts ? *env_.parts : none;
}

AppCore::~AppCore() {
    // Expiring this first makes results already posted to the main queue do nothing. The cancel
    // signals follow before the pools are joined, so a running download or load ends early instead
    // of being waited out.
    alive_.reset();
    quit_->cancel();
    if (loadTask_) loadTask_->cancel->cancel();
    // The workers finish first: their work reads the stores.
    guideWorker_.reset();
    panelWorker_.reset();
    sweeper_.reset();
    loaders_.reset();
    readers_.reset();
    timer_.reset();
    activeObserver_.reset();
    // A sync queues index rebuilds that read the catalog; they must end before it closes.
    if (store_) ListIndexHolder::shared().drain();
}

bool AppCore::loadRunning() const {
    // A finished task stays in loadTask_ until the next cancel, so the pointer alone does not mean
    // that a load is running.
    return loadTask_ && !loadTask_->finished;
}

void AppCore::waitForWorkers() {
    // A load's last step is a read, so the readers are waited for again after it.
    readers_->waitIdle();
    loaders_->waitIdle();
    readers_->waitIdle();
}

bool AppCore::gateShown() const {
    return state_.gate != ListGate::open && state_.phase.kind != AppPhase::Kind::failed;
}

std::string AppCore::text(std::string_view key) const {
    return env_.text ? env_.text(key) : std::string(key);
}

void AppCore::post(std::function<void()> work) {
    env_.main.post([alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

void AppCore::retire(ChannelList channels) {
    if (channels.empty()) return;
    // Freed there if no one else holds the list any more.
    sweeper_->submit([old = std::move(channels)]() mutable { old = ChannelList(); });
}

void AppCore::retire(RunningEvents events) {
    if (events.empty()) return;
    // The map sits behind a shared pointer, so copying the queued work copies a pointer and not
    // the programmes.
    sweeper_->submit([old = std::make_shared<RunningEvents>(std::move(events))]() mutable { old.reset(); });
}

void AppCore::publishNowTitles(RunningEvents events) {
    if (state_.nowTitles == events) {
        retire(std::move(events));
        return;
    }
    // The new map is in place before the old one leaves for the sweeper and before the observer is
    // told, so an observer reading the state sees the new titles.
    retire(std::exchange(state_.nowTitles, std::move(events)));
    notify(Field::nowTitles);
}

void AppCore::notify(Field field) {
    if (observer_) observer_(field);
}

void AppCore::setFullscreen(bool on) {
    assign(Field::fullscreen, state_.fullscreen, on);
}

void AppCore::setLiveSort(VodSort sort) {
    if (sort == state_.liveSort) return;
    assign(Field::liveSort, state_.liveSort, sort);
    // The order is remembered per playlist; without an active one it lasts only in the state.
    if (state_.activeId) env_.prefs.set(ListLayout::sortKey(*state_.activeId), std::string(raw(sort)));
}

bool AppCore::hiddenAdult(const std::string& group) const {
    return AdultGate::isAdultGroup(group) && AdultMode::hides(env_.prefs);
}

// Without an active playlist the keys of id 0 are read. A missing entry yields an empty set, which
// also clears what the previous playlist had hidden.
void AppCore::loadManage() {
    const int64_t id = state_.activeId.value_or(0);
    std::set<std::string> groups;
    std::set<std::string> channels;
    if (auto texts = ListLayout::textArray(env_.prefs, ListLayout::hiddenGroupsKey(id)))
        groups.insert(texts->begin(), texts->end());
    if (auto texts = ListLayout::textArray(env_.prefs, ListLayout::hiddenChannelsKey(id)))
        channels.insert(texts->begin(), texts->end());
    assign(Field::hiddenGroups, state_.hiddenGroups, std::move(groups));
    assign(Field::hiddenChannels, state_.hiddenChannels, std::move(channels));
    parts().loadFavs();
}

// Without an open store, or after a read error, the published list becomes empty rather than
// keeping old entries.
void AppCore::reloadPlaylists() {
    std::vector<Playlist> playlists;
    if (store_) {
        try {
            playlists = store_->playlists();
        } catch (const std::exception& error) {
            // A read error shows no playlists; the next reload tries again.
            trace::log(std::string("LISTE hata=") + error.what());
        }
    }
    assign(Field::playlists, state_.playlists, std::move(playlists));
}

// A failed read looks like an empty playlist: showStored then starts a first load, and finishLoad
// reports a failure.
ChannelList AppCore::readChannels(int64_t playlistId) const {
    try {
        return store_->channelList(playlistId);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> AppCore::readTitles(int64_t playlistId) const {
    try {
        return ListLayout::catalogTitles(store_->groupCounts(playlistId));
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<ListLayout> AppCore::readLayout(int64_t playlistId) const {
    std::vector<std::string> titles = readTitles(playlistId);
    // No titles can mean an empty catalog or a failed read; either way the caller falls back to
    // reading the channels themselves.
    if (titles.empty()) return std::nullopt;
    return ListLayout::make(std::move(titles), playlistId, env_.prefs);
}

AppCore::StoredList AppCore::readStored(int64_t playlistId) const {
    return storedOf(readChannels(playlistId), playlistId);
}

AppCore::StoredList AppCore::storedOf(ChannelList channels, int64_t playlistId) const {
    StoredList stored{.channels = std::move(channels)};
    // The titles must come from stored.channels, because the parameter was moved from one line
    // earlier.
    stored.layout = ListLayout::make(ListLayout::groupTitles(stored.channels), playlistId, env_.prefs);
    return stored;
}

} // namespace ondrel
