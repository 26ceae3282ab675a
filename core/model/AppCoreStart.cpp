/*
 * Brings the model up and keeps it in touch with the panel. Starting opens the stores, builds the
 * clients and the device identity, shows what is already stored and only then asks the panel. The
 * timer and the return to the foreground lead to the same ask, which runs on the panel worker and
 * posts its answer back for merging. One ask is under way at a time, guarded by a flag in the
 * state.
 */
#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/base/Paths.h"
#include "core/base/WorkerPool.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/model/AppCore.h"
#include "core/model/AppLoadTask.h"
#include "core/model/PanelSchedule.h"
#include "core/net/HttpLimits.h"
#include "core/prefs/Preferences.h"
#include "core/session/vod/VodInfoService.h"
#include "core/settings/AppClock.h"
#include "core/sources/panel/DeviceSeed.h"
#include "core/sources/panel/PanelClient.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/trace/Trace.h"

#include <utility>

namespace ondrel {

void AppCore::start() {
    // Both the failed and the normal path leave the starting phase, so a second call does nothing.
    if (state_.phase.kind != AppPhase::Kind::starting) return;
    AppClock::apply(env_.prefs);
    try {
        if (env_.dataDir) {
            paths::ensurePrivateFolder(*env_.dataDir);
            dataDir_ = *env_.dataDir;
        } else {
            dataDir_ = paths::dataFolder();
        }
        // The order matters: the sync is built from the store and the first client, the film
        // service from the store and the second, so these must exist first.
        store_ = std::make_unique<CatalogStore>(dataDir_, env_.clock);
        const net::HttpClient http = client();
        xtream_ = std::make_unique<XtreamClient>(http);
        sync_ = std::make_unique<SourceSync>(*store_, *xtream_, ChannelAliases{}, env_.clock, http);
        vodXtream_ = std::make_unique<XtreamClient>(http);
        vodInfo_ = std::make_unique<VodInfoService>(*store_, *vodXtream_);
        epg_ = std::make_unique<EpgStore>(dataDir_ / EpgStore::fileName);
        FileSeedStore seeds(dataDir_ / FileSeedStore::kFileName);
        // Set last in the block: after an earlier failure the identity keeps its initial value,
        // and askPanel does nothing while its mac is empty.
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
    // An earlier answered ask left this flag, so the stored playlists open at once instead of
    // waiting for the panel. A reset removes it with the other preferences.
    if (env_.prefs.flag(kPanelAnsweredKey)) assign(Field::gate, state_.gate, ListGate::open);
    assign(Field::phase, state_.phase, AppPhase::needSource());
    if (state_.gate == ListGate::open) openActiveList();
    askPanel();
    if (env_.kanit.on()) env_.kanit.keepUserPrefs(env_.prefs, env_.atQuit);
    installEvents();
    // Last: the self-test run's end is counted from here.
    env_.kanit.started();
}

net::HttpClient AppCore::client() const {
    net::HttpClient http;
    http.limits = net::httpLimits(env_.prefs);
    // Every client made here shares this token, so one cancellation reaches the requests of all of
    // them.
    http.cancel = quit_;
    return http;
}

void AppCore::installEvents() {
    timer_ = env_.timers.repeat(std::chrono::milliseconds(PanelSchedule::kTimerMs),
                                [this, alive = std::weak_ptr<int>(alive_)] {
                                    if (!alive.expired()) onTimer();
                                });
    activeObserver_ = env_.events.onBecameActive([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) onBecameActive();
    });
}

void AppCore::onTimer() {
    parts().refreshNow();
    // The last check is stamped when an answer arrives, on the monotonic clock, so a changed wall
    // clock does not shift the next ask.
    if (PanelSchedule::askOnTimer(lastPanelCheck_, env_.clock.monotonicMs())) askPanel();
}

void AppCore::onBecameActive() {
    if (PanelSchedule::askOnActive(lastPanelCheck_, env_.clock.monotonicMs())) askPanel();
}

void AppCore::askPanel() {
    if (identity_.mac.empty()) return;
    // The flag stays set until the answer is merged, not merely received.
    if (state_.panelChecking) return;
    if (!env_.panelAsk && !PanelClient::configuredBaseUrl(env_.prefs)) {
        // Nobody to ask: the gate says so rather than waiting for an answer that cannot come.
        if (!noPanelTraced_) trace::log("PANEL hata=adres yok");
        // Remembered so that the timer does not trace the same lack again; it is cleared once
        // there is somebody to ask.
        noPanelTraced_ = true;
        // An open gate stays open, so playlists already stored remain usable without a panel.
        if (state_.gate != ListGate::open) assign(Field::gate, state_.gate, ListGate::noPanel);
        return;
    }
    noPanelTraced_ = false;
    if (state_.gate == ListGate::noPanel) assign(Field::gate, state_.gate, ListGate::checking);
    assign(Field::panelChecking, state_.panelChecking, true);
    PanelAsk ask = env_.panelAsk;
    if (!ask) {
        // The address and the bounds are read now, on the main thread, so a changed preference
        // counts at once.
        ask = [base = PanelClient::configuredBaseUrl(env_.prefs).value_or(""),
               http = client()](const DeviceIdentity& identity) {
            // A failure becomes an answer without lists, which takePanelAnswer uses to clear the
            // checking flag; otherwise no further ask could start.
            try {
                return PanelAnswer{PanelClient(base, identity, true, http).fetchLists(), {}};
            } catch (const std::exception& error) {
                return PanelAnswer{std::nullopt, error.what()};
            }
        };
    }
    // The reset count is taken now, on the main thread. If wipeAll raises it before the answer
    // arrives, the answer is discarded.
    panelWorker_->submit([this, ask = std::move(ask), identity = identity_, resets = resets_] {
        PanelAnswer answer = ask(identity);
        post([this, answer = std::move(answer), resets]() mutable {
            takePanelAnswer(std::move(answer), resets);
        });
    });
}

} // namespace ondrel
