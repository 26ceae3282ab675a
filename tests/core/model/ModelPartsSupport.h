/*
 * Runs a whole Model over real stores in a temporary folder, with playback replaced by sessions
 * that write each call into one shared log. startWith writes a catalog to disk, marks the panel as
 * answered, builds the model through makeParts and pumps the main queue until the phase is ready.
 * Later work on the main queue runs when the test pumps or settles it, and timed work when
 * DelayedWork moves the clock. Prompts, session factories and the change hook are lambdas over the
 * fixture's fields, so a test scripts an answer by setting a field and reads the outcome from the
 * recorded vectors.
 */
#pragma once

#include "core/model/Model.h"
#include "core/session/player/PlayerSession.h"
#include "core/session/vod/VodSession.h"
#include "core/settings/UpdateStrategy.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/ScriptedEngine.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::test {

// What the recording sessions were asked, in order, as "<session> <call>" lines.
using CallLog = std::vector<std::string>;

// A live session that only records what the model asks of it; nothing plays.
class RecordingLiveSession final : public PlayerSession {
public:
    // The log is kept by reference and must outlive the session. The name is put before each
    // logged call, which tells several sessions apart in the one list.
    RecordingLiveSession(Engine& engine, const Playlist& playlist, const Channel& channel,
                         std::optional<EpgEvent> archive, std::string name, CallLog& log)
        : PlayerSession(engine, playlist, channel)
        , archive_(std::move(archive))
        , name_(std::move(name))
        , log_(log) {}

    // With an archive event the session reports archive mode and that event, as if playback had
    // begun there. Without one, mode and archiveEvent keep what the base class gave them.
    void start() override {
        log("start");
        if (archive_) {
            mode.set(Mode::archive);
            archiveEvent.set(archive_);
        }
    }
    void end() override { log("end"); }
    // Going live leaves the archive, so the event is cleared together with the mode. Playing
    // channel c1 with the OSD logs "live#1 playChannel c1 osd"; without it the suffix is missing.
    void playChannel(const Channel& c, bool showOsd) override {
        log("playChannel " + c.id + (showOsd ? " osd" : ""));
        mode.set(Mode::live);
        archiveEvent.set(std::nullopt);
        channel.set(c);
    }
    // The optional number is neither logged nor stored, so a test can check which programme was
    // asked for but not that argument.
    void playCatchUp(const EpgEvent& event, std::optional<double>) override {
        log("playCatchUp " + event.title);
        mode.set(Mode::archive);
        archiveEvent.set(event);
    }
    void zap(int step) override { log("zap " + std::to_string(step)); }
    void archiveNudge(double) override { log("archiveNudge"); }
    void archiveTogglePause() override { log("archiveTogglePause"); }
    std::vector<RecentChannel> recentRows() const override { return {}; }

    // The event the session was created with. playChannel and playCatchUp change archiveEvent but
    // leave this one alone.
    const std::optional<EpgEvent>& archive() const { return archive_; }

private:
    void log(const std::string& call) { log_.push_back(name_ + " " + call); }

    std::optional<EpgEvent> archive_;
    std::string name_;
    CallLog& log_;
};

// A film session that only records what the model asks of it.
class RecordingVodSession final : public VodSession {
public:
    // The base class gets a ScriptedEngine of its own, not the one PartsTest shares among live
    // sessions. In the startSec initializer the parameter hides the member of the same name, so
    // the argument is what gets stored.
    RecordingVodSession(CatalogStore& store, const CatalogItem& item, std::optional<EpisodeRef> episode,
                        double startSec, VodSession::Services services, std::string name, CallLog& log)
        : VodSession(std::make_shared<ScriptedEngine>(), store, item, episode, std::nullopt, startSec, {},
                     std::move(services))
        , startSec(startSec)
        , name_(std::move(name))
        , log_(log) {}

    // The overrides do not call the base class, so a test sees the request and no playback follows
    // from it.
    void start() override { log_.push_back(name_ + " start"); }
    void end() override { log_.push_back(name_ + " end"); }
    void nudge(double) override { log_.push_back(name_ + " nudge"); }
    void togglePause() override { log_.push_back(name_ + " togglePause"); }

    // Public so that a test can check the position the model chose, which the logged "start" line
    // does not contain.
    const double startSec;

private:
    std::string name_;
    CallLog& log_;
};

// The model's timed work, run when the test moves its clock.
class DelayedWork {
public:
    DelayedWork(ManualClock& clock, ManualTimerSource& timers)
        : clock_(clock)
        , timers_(timers) {}

    // Moves the clock on and runs what fell due, in due order.
    void advance(int64_t ms) {
        // The clock moves first so that work run by the timers already reads the later time. It
        // moves in one step: callbacks due after 100 and 200 ms within advance(500) both read the
        // time at 500.
        clock_.advance(ms);
        timers_.advance(std::chrono::milliseconds(ms));
    }

private:
    ManualClock& clock_;
    ManualTimerSource& timers_;
};

// The model's parts over an AppCore with real stores in a temporary folder, preferences in a
// real file, recording sessions over a scripted engine and scripted prompts.
class PartsTest : public CoreTest {
protected:
    static constexpr const char* kPrefsFile = "preferences.json";

    // A later run: the panel answered before and the playlist's channels are up to date, so the
    // list shows from the catalog at start and no sync runs.
    void startWith(const std::vector<Channel>& channels, const std::string& type = "M3U") {
        std::filesystem::create_directories(dataFolder());
        {
            // This scope closes the store before the core opens the same folder.
            CatalogStore store(dataFolder(), clock);
            Playlist playlist{
                .name = "Main", .type = type, .url = playlistUrl, .fromPanel = true, .createdAt = 1};
            if (type == "XTREAM") {
                playlist.username = "u";
                playlist.password = "p";
            }
            playlistId = store.addPlaylist(playlist);
            storeChannels(store, playlistId, channels);
            // The hook runs after the channels are written and while the store is still open.
            // playlistId is already set, so it can add to that playlist.
            if (beforeStart) beforeStart(store);
        }
        filePrefs->set(AppCore::kPanelAnsweredKey, true);
        UpdateStrategy::stamp(playlistId, *filePrefs, clock.wallMs());
        // Set before start() so that the first ask already blocks and no panel answer can change
        // the lists during the test. releasePanel() in TearDown lets it go.
        holdPanel = true;
        makeParts();
        model->core().start();
        ASSERT_TRUE(main.runUntil([&] { return state().phase.kind == AppPhase::Kind::ready; }));
        settleParts();
    }

    // Builds the model without starting it. The preferences are filePrefs, not the in-memory prefs
    // inherited from CoreTest. The lambdas capture this fixture, so the model must not outlive it.
    void makeParts() {
        AppCore::Environment env{
            .dataDir = dataFolder(),
            .prefs = *filePrefs,
            .clock = clock,
            .main = main,
            .timers = timers,
            .events = events,
            .kanit = *kanit,
            .atQuit = [this](std::function<void()> work) { quitHooks.push_back(std::move(work)); },
            .panelAsk =
                [this](const DeviceIdentity&) {
                    // The wait gives up the mutex while it blocks, which lets releasePanel()
                    // change the flag. Once released, the ask counts as failed because the answer
                    // carries no lists.
                    std::unique_lock lock(panelMutex);
                    panelWake.wait(lock, [&] { return !holdPanel; });
                    return AppCore::PanelAnswer{std::nullopt, "offline"};
                },
            .syncRun =
                [this](SourceSync& s, int64_t id, bool manual, bool first, const SourceSync::Phase& phase,
                       const SourceSync::Cancel& cancel) {
                    // syncBody is looked up at each run, so a test can replace it after the model
                    // is built.
                    return syncBody(s, id, manual, first, phase, cancel);
                },
            .text = &CoreTest::textOf,
        };
        ModelParts::Setup setup;
        // The prompts answer at once, as a user who answers straight away.
        setup.lock.askAlert = [this](const std::string& message, auto answer) {
            // typedPin is read when the prompt opens, so it can change between two prompts. The
            // answer callback runs before askAlert returns.
            pinMessages.push_back(message);
            answer(typedPin);
        };
        setup.favorites.askName = [this](const std::string& title, const std::string& name, auto answer) {
            namePrompts.push_back(title + "|" + name);
            answer(typedName);
        };
        setup.favorites.confirmDelete = [this](const std::string& message, const std::string& body,
                                               auto answer) {
            deletePrompts.push_back(message + "|" + body);
            answer(confirmDeletion);
        };
        setup.playback.liveSession = [this](Engine& engine, CatalogStore&, EpgStore&,
                                            const Playlist& playlist, const Channel& channel,
                                            const std::optional<EpgEvent>& archive) {
            // The number comes from the size before the push, so the first session is live#1. The
            // fixture keeps a share of each session, so it can still be inspected after the model
            // lets go of it.
            auto session = std::make_shared<RecordingLiveSession>(
                engine, playlist, channel, archive, "live#" + std::to_string(liveSessions.size() + 1), calls);
            liveSessions.push_back(session);
            return session;
        };
        setup.playback.vodSession =
            [this](CatalogStore& store, const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                   const std::optional<SeriesDetail>&, double startSec, VodSession::PanelFilms) {
                // Background work runs inline on the caller and is finished when the call returns,
                // so these sessions need no worker to be waited for.
                auto session = std::make_shared<RecordingVodSession>(
                    store, item, episode, startSec,
                    VodSession::Services{.prefs = *filePrefs,
                                         .clock = clock,
                                         .timers = timers,
                                         .main = main,
                                         .background = [](std::function<void()> work) { work(); }},
                    "vod#" + std::to_string(vodSessions.size() + 1), calls);
                vodSessions.push_back(session);
                return session;
            };
        setup.playback.engine = [this]() -> Engine* {
            // The flag is checked on each call, so it also hides an engine made earlier. Otherwise
            // the first call creates the engine and later calls return the same one; the fixture
            // stays its owner.
            if (withoutPlayer) return nullptr;
            if (!engine) engine = std::make_unique<ScriptedEngine>(&clock);
            return engine.get();
        };
        setup.changed = [this](ModelParts::Change change) { changes.push_back(change); };
        model = std::make_unique<Model>(Model::Setup{
            .core = std::move(env),
            .parts = std::move(setup),
            .lang = [this] { return lang; },
            .stopPlayer = [this] { ++playerStops; },
        });
    }

    // Runs what the workers have posted until nothing more comes.
    void settleParts() {
        // Workers are waited for first so that their posts are queued before runPending() looks,
        // since it returns as soon as the queue is empty. A post may start another worker, whose
        // result the next round picks up; four rounds cover four such hops.
        for (int round = 0; round < 4; ++round) {
            model->core().waitForWorkers();
            model->parts().guide().waitForReads();
            main.runPending();
        }
    }

    // The preference file as a new run would read it.
    FilePreferences storedPrefs() const { return FilePreferences(data.path() / kPrefsFile); }

    const ModelState& state() const { return model->core().state(); }
    // These accessors dereference model, so they need makeParts() or startWith() to have run.
    Playback& playback() { return model->parts().playback(); }
    LiveList& live() { return model->parts().live(); }
    FavoritesModel& favorites() { return model->parts().favorites(); }

    static std::vector<std::string> ids(const std::vector<Channel>& channels) {
        std::vector<std::string> out;
        for (const Channel& c : channels)
            out.push_back(c.id);
        return out;
    }
    static std::vector<std::string> ids(const std::vector<const Channel*>& rows) {
        std::vector<std::string> out;
        for (const Channel* c : rows)
            out.push_back(c->id);
        return out;
    }
    // An unknown id throws with that id as the message. The reference points into the model's
    // state, so do not keep it across a change of the channel list.
    const Channel& channelById(const std::string& id) const {
        for (const Channel& c : state().channels)
            if (c.id == id) return c;
        throw std::out_of_range(id);
    }

    void TearDown() override {
        // The held ask must be released first, or settling would wait until its time limit. The
        // model goes before the engine because it was handed a raw pointer to it.
        releasePanel();
        if (model) settle(model->core());
        model.reset();
        engine.reset();
    }

    // The members of CoreTest are built before these, so data, clock and timers are ready for the
    // initializers here.
    std::unique_ptr<FilePreferences> filePrefs = std::make_unique<FilePreferences>(data.path() / kPrefsFile);
    DelayedWork delayed{clock, timers};
    std::string lang = "de";
    int64_t playlistId = 0;
    std::string playlistUrl = "http://127.0.0.1:9/main.m3u";
    std::function<void(CatalogStore&)> beforeStart;

    std::optional<std::string> typedPin;
    std::vector<std::string> pinMessages;
    std::optional<std::string> typedName;
    std::vector<std::string> namePrompts;
    bool confirmDeletion = true;
    std::vector<std::string> deletePrompts;

    // Declared before the sessions that refer to it, so it is destroyed after them.
    CallLog calls;
    std::vector<std::shared_ptr<RecordingLiveSession>> liveSessions;
    std::vector<std::shared_ptr<RecordingVodSession>> vodSessions;
    std::vector<ModelParts::Change> changes;
    int playerStops = 0;
    // The program has no player: no engine, so no live session can be made.
    bool withoutPlayer = false;
    std::unique_ptr<ScriptedEngine> engine;
    std::unique_ptr<Model> model;
};

} // namespace ondrel::test
