#pragma once

#include "core/base/TimerSource.h"
#include "core/model/CoreParts.h"
#include "core/model/EventSource.h"
#include "core/model/ListLayout.h"
#include "core/model/ModelState.h"
#include "core/program/Kanit.h"
#include "core/sources/panel/DeviceIdentity.h"
#include "core/sources/panel/PanelList.h"
#include "core/sources/sync/SourceSync.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class CatalogStore;
class Clock;
class EpgStore;
class MainQueue;
class Preferences;
class VodInfoService;
class WorkerPool;
class XtreamClient;

// The rules behind the application model: start-up, the web-panel asks, opening the active
// playlist, activation with its background load, and the show of a channel list. Lives on the
// main thread; database reads of whole playlists, syncs and panel asks run on its workers and
// come back through the main queue, dropped when they are no longer wanted.
class AppCore {
public:
    using Field = ModelState::Field;

    // What a web-panel ask ended with: the device's playlists (possibly none) or a failure.
    struct PanelAnswer {
        std::optional<std::vector<PanelList>> lists{};
        std::string error{};
    };
    // Blocking; runs on a worker.
    using PanelAsk = std::function<PanelAnswer(const DeviceIdentity& identity)>;
    // Blocking; runs on a worker.
    using SyncRun =
        std::function<SyncReport(SourceSync& sync, int64_t playlistId, bool manual, bool firstLoad,
                                 const SourceSync::Phase& onPhase, const SourceSync::Cancel& cancel)>;

    struct Environment {
        // The data folder; absent: the program's own ($XDG_DATA_HOME/<bundle id>).
        std::optional<std::filesystem::path> dataDir;
        Preferences& prefs;
        const Clock& clock;
        MainQueue& main;
        TimerSource& timers;
        EventSource& events;
        Kanit& kanit;
        Kanit::QuitHook atQuit{};
        PanelAsk panelAsk{};                                 // default: the web-panel service
        SyncRun syncRun{};                                   // default: SourceSync::updateList
        std::function<std::string(std::string_view)> text{}; // user texts by key; default: the key
        // What the model reaches beyond its own state; absent: nothing.
        CoreParts* parts = nullptr;
        // Emptied by the reset; absent: the caches folder and the private temporary folder.
        std::optional<std::filesystem::path> tempDir{};
    };

    // Remembers between runs that the web panel has answered this device; a reset of the
    // preferences forgets it.
    static constexpr const char* kPanelAnsweredKey = "panel_answered";
    static constexpr const char* kThemeKey = "theme_scheme";

    // Defaults only: reads nothing but the stored colour scheme.
    explicit AppCore(Environment env);
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    const ModelState& state() const { return state_; }
    // Told of every change of a published field, after it is made.
    void setObserver(std::function<void(Field)> observer) { observer_ = std::move(observer); }

    // The one-time start-up; does nothing unless the phase is still `starting`.
    void start();
    // One ask at a time, and only once start has resolved the device identity.
    void askPanel();
    // The minute timer and the became-active notification.
    void onTimer();
    void onBecameActive();

    // By value: the playlist is often an element of state().playlists, which this replaces.
    void activate(Playlist playlist, bool force);
    // Brings the active playlist's guide up to date on a worker (a guide younger than six
    // hours stays unless forced), traces the outcome and refreshes the running programmes.
    void syncEpg(bool force);
    void loadManage();
    bool hiddenAdult(const std::string& group) const;
    void setLiveSort(VodSort sort);
    void setFullscreen(bool on);
    // The reset to the first-start state: playlists, preferences and temporary files go; the
    // databases, the data folder and the device seed stay.
    void wipeAll();
    void setTheme(const std::string& name);
    // The shell leaves the live tab: live playback ends unless a film or episode plays.
    void leaveLive();
    // The failure screen's retry: the active playlist again, forced, then the panel.
    void retry();
    // The failure screen's way to the settings: the ready layout without a list.
    void showReady();

    const DeviceIdentity& identity() const { return identity_; }
    Kanit& kanit() const { return env_.kanit; }
    CatalogStore* store() const { return store_.get(); }
    EpgStore* epg() const { return epg_.get(); }
    SourceSync* sync() const { return sync_.get(); }
    bool loadRunning() const;
    // Waits until the reads and loads queued so far have finished and posted their results
    // (the panel ask excepted); for tests and benchmarks, never from a worker.
    void waitForWorkers();
    // Whether the shell shows its gate screen: a failed start is shown as such, never as an
    // endless wait for the panel.
    bool gateShown() const;

    // The model's parts in their own classes (live list, guide, favourites, playback, adult
    // lock) change published fields through this; the observer is told as for changes here.
    template <class T>
    void publish(Field field, T ModelState::*slot, T value) {
        assign(field, state_.*slot, std::move(value));
    }
    // The running programmes of a new read; the replaced map (or an equal new one) is freed on a
    // worker, since freeing the programmes of a large list holds the main thread for milliseconds.
    void publishNowTitles(RunningEvents events);

private:
    struct LoadTask;
    struct StoredList {
        ChannelList channels{};
        ListLayout layout{};
    };

    // What the panel worker merged into the catalog for one answer.
    struct PanelMerge {
        bool merged = false;               // the delivered playlists were merged
        std::vector<int64_t> removedIds{}; // panel playlists the merge dropped
        bool updated = false;              // the merge renamed or re-keyed a playlist
    };

    // The parts the model was given, or ones that do nothing.
    CoreParts& parts() const;
    void installEvents();
    void openActiveList();
    // `resets`: the count of resets when the ask began.
    void takePanelAnswer(PanelAnswer answer, uint64_t resets);
    void syncPanelLists(const std::vector<PanelList>& lists, std::function<void(PanelMerge)> then);
    void finishPanelAnswer(bool wasOpen, bool answered, const PanelMerge& merge);
    // Off the main thread, on the panel worker.
    PanelMerge mergePanelLists(const std::vector<PanelList>& lists);
    void deletePlaylists(const std::vector<int64_t>& ids);
    void emptyCaches() const;
    // An HTTP client with the transfer bounds of the settings, stopped when the model goes.
    net::HttpClient client() const;
    void closeEverything();
    void cancelLoad();
    void showStored(uint64_t activation, const Playlist& playlist, bool force, StoredList stored);
    void startLoad(const Playlist& playlist, bool firstLoad);
    // `shownKept`: the list shown stays, with the layout of `stored`.
    void finishLoad(const std::shared_ptr<LoadTask>& task, const SyncReport& report, StoredList stored,
                    bool shownKept = false);
    // On a loader: reads the stored list and finishes with it.
    void finishLoadRead(const std::shared_ptr<LoadTask>& task, SyncReport report);
    // Finishes with the list shown when films and series began, if it is still the one shown.
    void finishLoadShown(const std::shared_ptr<LoadTask>& task, SyncReport report, ListLayout layout);
    void show(ChannelList channels, ListLayout layout);
    void startChannel();
    void reloadPlaylists();

    // Off the main thread.
    StoredList readStored(int64_t playlistId) const;
    // The channels read with their layout; the group titles come from the rows themselves.
    StoredList storedOf(ChannelList channels, int64_t playlistId) const;
    // The layout alone, for channels read before; absent when it needs the channels' own titles.
    std::optional<ListLayout> readLayout(int64_t playlistId) const;
    ChannelList readChannels(int64_t playlistId) const;
    std::vector<std::string> readTitles(int64_t playlistId) const;

    // Frees a replaced channel list on a worker: a large one takes longer than a frame.
    void retire(ChannelList channels);
    void retire(RunningEvents events);
    std::string text(std::string_view key) const;
    void post(std::function<void()> work);
    void notify(Field field);
    template <class T>
    void assign(Field field, T& slot, T value) {
        if (slot == value) return;
        slot = std::move(value);
        notify(field);
    }
    template <class T>
    void replace(Field field, T& slot, T value) {
        slot = std::move(value);
        notify(field);
    }

    Environment env_;
    ModelState state_;
    std::function<void(Field)> observer_;
    DeviceIdentity identity_;
    std::optional<int64_t> lastPanelCheck_; // steady ms of the last panel answer
    bool noPanelTraced_ = false;            // the missing panel address is traced once
    uint64_t resets_ = 0;                   // raised by every reset: older answers are dropped
    uint64_t activation_ = 0;               // raised by every activation and every close
    uint64_t shownLists_ = 0;               // raised by every list shown
    std::shared_ptr<LoadTask> loadTask_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Set when the model goes: every download of its clients ends within a poll of the
    // transfer loop, so the quit never waits for a slow server.
    std::shared_ptr<net::CancelToken> quit_ = std::make_shared<net::CancelToken>();

    std::filesystem::path dataDir_;
    std::unique_ptr<CatalogStore> store_;
    std::unique_ptr<XtreamClient> xtream_;
    std::unique_ptr<SourceSync> sync_;
    std::unique_ptr<XtreamClient> vodXtream_;
    std::unique_ptr<VodInfoService> vodInfo_;
    std::unique_ptr<EpgStore> epg_;
    std::unique_ptr<TimerSource::Handle> timer_;
    std::unique_ptr<EventSource::Handle> activeObserver_;
    // Declared last so they stop first, while the stores their work uses still exist.
    // Reads of a shown list never wait behind a long sync or a panel ask.
    std::unique_ptr<WorkerPool> readers_;
    std::unique_ptr<WorkerPool> loaders_;
    std::unique_ptr<WorkerPool> panelWorker_;
    std::unique_ptr<WorkerPool> sweeper_;     // frees replaced lists beside the next reads
    std::unique_ptr<WorkerPool> guideWorker_; // guide downloads never hold up a playlist load
};

} // namespace ondrel
