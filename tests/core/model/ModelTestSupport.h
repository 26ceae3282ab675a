#pragma once

#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/model/AppCore.h"
#include "core/model/CoreParts.h"
#include "core/model/EventSource.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/trace/Trace.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ondrel {

// Failures name the phase and its text.
inline void PrintTo(const AppPhase& phase, std::ostream* os) {
    *os << AppPhase::name(phase.kind) << "(" << phase.text << ")";
}

} // namespace ondrel

namespace ondrel::test {

// The main thread of a test: work posted by the model's workers waits here until the test
// runs it, blocking (never sleeping) while it waits for more.
class WaitingMainQueue final : public MainQueue {
public:
    void post(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        wake_.notify_all();
    }

    // Runs posted work until the condition holds; false when it does not within the limit.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                if (!wake_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) return done();
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
        return true;
    }
    // Runs what is queued now, and what that posts.
    void runPending() {
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
};

// The became-active notification, fired by the test.
class ManualEvents final : public EventSource {
public:
    struct Registration {
        std::function<void()> work;
        bool alive = true;
    };

    std::unique_ptr<Handle> onBecameActive(std::function<void()> work) override {
        observers.push_back(std::make_shared<Registration>(Registration{std::move(work)}));
        return std::make_unique<Remover>(observers.back());
    }

    void becomeActive() {
        for (const auto& o : observers)
            if (o->alive) o->work();
    }

    std::vector<std::shared_ptr<Registration>> observers;

private:
    class Remover final : public Handle {
    public:
        explicit Remover(std::shared_ptr<Registration> r)
            : r_(std::move(r)) {}
        ~Remover() override { r_->alive = false; }

    private:
        std::shared_ptr<Registration> r_;
    };
};

// Trace lines written while it lives.
class TraceLines {
public:
    TraceLines() {
        trace::setSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~TraceLines() { trace::setSink(nullptr); }

    std::vector<std::string> all() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The messages (without "KANIT <seconds> ") that begin with the tag.
    std::vector<std::string> tagged(const std::string& tag) const {
        std::vector<std::string> found;
        for (const std::string& line : all()) {
            const size_t space = line.find(' ', 6);
            const std::string message = space == std::string::npos ? std::string() : line.substr(space + 1);
            if (message.rfind(tag + " ", 0) == 0 || message == tag) found.push_back(message);
        }
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The rules of the model over real stores in a temporary data folder, with a hand-driven
// clock, main queue and timers. The panel and the sync are scripted by each test; the parts
// beyond the model are the test itself, recording what the model asks of them.
class CoreTest : public ::testing::Test, protected CoreParts {
protected:
    // Marks every user text so a test sees which key was looked up.
    static std::string textOf(std::string_view key) { return "<" + std::string(key) + ">"; }

    AppCore::Environment environment() {
        return AppCore::Environment{
            .dataDir = data.path() / "data",
            .prefs = prefs,
            .clock = clock,
            .main = main,
            .timers = timers,
            .events = events,
            .kanit = *kanit,
            .atQuit = [this](std::function<void()> work) { quitHooks.push_back(std::move(work)); },
            .panelAsk =
                [this](const DeviceIdentity& identity) {
                    std::unique_lock lock(panelMutex);
                    ++panelAsks;
                    askedIdentity = identity;
                    main.post([] {}); // wakes a test waiting for the ask
                    panelWake.wait(lock, [&] { return !holdPanel; });
                    return panelAnswer;
                },
            .syncRun =
                [this](SourceSync& s, int64_t id, bool manual, bool first, const SourceSync::Phase& phase,
                       const SourceSync::Cancel& cancel) {
                    return syncBody(s, id, manual, first, phase, cancel);
                },
            .text = &CoreTest::textOf,
            .parts = this,
        };
    }

    AppCore& makeCore() {
        core = std::make_unique<AppCore>(environment());
        return *core;
    }
    AppCore& startCore() {
        makeCore().start();
        return *core;
    }

    // Answers of the scripted panel.
    void answerLists(std::vector<PanelList> lists) {
        std::lock_guard lock(panelMutex);
        panelAnswer = {std::move(lists), {}};
    }
    void answerFailure(std::string text) {
        std::lock_guard lock(panelMutex);
        panelAnswer = {std::nullopt, std::move(text)};
    }
    void releasePanel() {
        {
            std::lock_guard lock(panelMutex);
            holdPanel = false;
        }
        panelWake.notify_all();
    }
    int asks() {
        std::lock_guard lock(panelMutex);
        return panelAsks;
    }
    bool settle() { return settle(*core); }
    bool settle(AppCore& c) {
        return main.runUntil([&] { return !c.state().panelChecking && !c.loadRunning(); });
    }

    // A catalog written before the program starts, as an earlier run left it.
    int64_t storePlaylist(CatalogStore& store, const std::string& name) {
        return store.addPlaylist(Playlist{.name = name,
                                          .type = "M3U",
                                          .url = "http://127.0.0.1:9/" + name + ".m3u",
                                          .fromPanel = true,
                                          .createdAt = 1});
    }
    static void storeChannels(CatalogStore& store, int64_t playlistId, const std::vector<Channel>& channels) {
        store.pool().write([&](db::Connection& c) {
            for (Channel channel : channels) {
                channel.playlistId = playlistId;
                channel.insert(c);
            }
        });
    }
    static Channel channel(const std::string& id, int64_t num, std::optional<std::string> group,
                           bool separator = false) {
        return Channel{.id = id,
                       .num = num,
                       .name = "Channel " + id,
                       .grp = std::move(group),
                       .streamUrl = "http://127.0.0.1:9/live/" + id + ".ts",
                       .isSeparator = separator,
                       .catOrder = num};
    }
    std::filesystem::path dataFolder() const { return data.path() / "data"; }

    void TearDown() override {
        releasePanel();
        if (core) settle();
        core.reset();
    }

    TempDir data;
    MemoryPreferences prefs;
    ManualClock clock;
    WaitingMainQueue main;
    ManualTimerSource timers;
    ManualEvents events;
    std::unique_ptr<Kanit> kanit = std::make_unique<Kanit>(Kanit::Env{});
    TraceLines trace;
    std::vector<std::function<void()>> quitHooks;

    std::mutex panelMutex;
    std::condition_variable panelWake;
    bool holdPanel = false;
    int panelAsks = 0;
    DeviceIdentity askedIdentity;
    AppCore::PanelAnswer panelAnswer{std::vector<PanelList>{}, {}};

    // The scripted sync; by default it finds what the catalog holds.
    std::function<SyncReport(SourceSync&, int64_t, bool, bool, const SourceSync::Phase&,
                             const SourceSync::Cancel&)>
        syncBody =
            [](SourceSync&, int64_t, bool, bool, const SourceSync::Phase& phase, const SourceSync::Cancel&) {
                if (phase) phase(SourceSync::phaseVod);
                return SyncReport{};
            };

    void play(const Channel& c) override { played.push_back(c.id); }
    void stopPlayback() override { ++stops; }
    void syncEpg(AppCore& c) override {
        if (ownGuideSync) {
            CoreParts::syncEpg(c);
        } else {
            ++epgSyncs;
        }
    }
    void refreshNow() override { ++nowRefreshes; }

    std::vector<std::string> played;
    int stops = 0;
    bool ownGuideSync = false; // the model's own guide sync runs instead of being counted
    int epgSyncs = 0;
    int nowRefreshes = 0;
    std::unique_ptr<AppCore> core;
};

} // namespace ondrel::test
