/*
 * Handles the viewer's commands on a film session: pause, seeking, picture fit, panels, toasts and
 * the favorite mark. Delayed steps hang on timer handles, and resetting a handle drops the run
 * still pending. Favorite reads and writes go to the background and come back through the main
 * queue, where a generation number sorts out late answers.
 */
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/engine/Engine.h"
#include "core/engine/FitModeSetting.h"
#include "core/prefs/Preferences.h"
#include "core/session/vod/VodSession.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <exception>

namespace ondrel {
namespace {

constexpr int kFitToastMinMs = 2600;
constexpr int kFitToastMaxMs = 6000;
constexpr int kPanelToastMs = 2500;
constexpr int kFavToastMs = 2500;

const char* fitName(int mode) {
    switch (mode) {
    case 1:
        return "I18n.fitModeZoom";
    case 2:
        return "I18n.fitModeFill";
    default:
        return "I18n.fitModeFit";
    }
}

bool favoriteMark(CatalogStore& store, const std::string& key) {
    try {
        return store.isCatalogFavorite(key);
    } catch (const std::exception&) {
        return false; // an unreadable mark counts as none
    }
}

} // namespace

void VodSession::togglePause() {
    paused.set(!paused());
    engine_->setPaused(paused());
    showDisplay();
}

void VodSession::nudge(double seconds) {
    // Nudges add up on the pending target: from 100 s, two of +10 within the debounce give 110,
    // then 120, and the engine gets the one seek to 120. The upper bound applies once a duration
    // is known.
    const double base = seekTarget() ? *seekTarget() : engine_->position();
    double t = std::max(base + seconds, 0.0);
    if (duration() > 0) t = std::min(t, duration());
    seekTarget.set(t);
    showDisplay();
    seekCommit_.reset();
    seekCommit_ = services_.timers.once(kSeekDebounce, weakly([t](VodSession& self) {
                                            self.engine_->seek(t);
                                            self.lastGood_ = t;
                                            self.seekTarget.set(std::nullopt);
                                        }));
}

void VodSession::scrub(double fraction) {
    // Written as a negated test so that a NaN duration returns as well.
    if (!(duration() > 0)) return;
    // A nudge still waiting would later pull playback away from the scrubbed place.
    seekCommit_.reset();
    // NaN is held at the start too.
    const double t = (fraction > 0 ? std::min(fraction, 1.0) : 0.0) * duration();
    engine_->seek(t);
    lastGood_ = t;
    seekTarget.set(std::nullopt);
}

void VodSession::cycleFit() {
    setFit((fit() + 1) % 3, 1500);
    showDisplay();
}

void VodSession::setFit(int mode, std::optional<int> toastMs) {
    const FitMode clamped = FitModeSetting::clamped(mode);
    fit.set(rawValue(clamped));
    FitModeSetting::write(services_.prefs, clamped);
    applyFit();
    const std::string name = text(fitName(fit()));
    // Longer names stay up longer, counted in scalars, not bytes: 10 give 2350 ms, raised to 2600;
    // 20 give 2900; from 77 on the 6000 cap holds.
    const int length = static_cast<int>(text::scalars(name).size());
    say(name, toastMs.value_or(std::clamp(1800 + 55 * length, kFitToastMinMs, kFitToastMaxMs)));
}

void VodSession::say(const std::string& message, int ms) {
    toast.set(message);
    // The previous message's timer goes first, or it would clear this one early.
    toastTask_.reset();
    toastTask_ = services_.timers.once(std::chrono::milliseconds(std::max(ms, 0)),
                                       weakly([](VodSession& self) { self.toast.set(std::nullopt); }));
}

void VodSession::openPanel(Panel p) {
    bool entries = false;
    switch (p) {
    case Panel::list:
        entries = isSeries() ? detail && !detail->seasons.empty() : !panelFilms().empty();
        break;
    case Panel::audio:
        entries = !audioTracks().empty();
        break;
    case Panel::subs:
        entries = !subTracks().empty();
        break;
    }
    // An empty list opens no panel; the display comes up instead, and missing subtitles are also
    // told in a toast.
    if (entries) {
        panel.set(p);
        osdVisible.set(false);
        hideTask_.reset();
        return;
    }
    if (p == Panel::subs) say(text("I18n.subNoneInStream"), kPanelToastMs);
    showDisplay();
}

void VodSession::toggleFavorite() {
    const int gen = ++favGen_;
    const CatalogItem copy = item();
    CatalogStore& catalog = store;
    MainQueue& main = services_.main;
    // The task holds catalog and main by reference, so both must outlive it; the session is held
    // weakly and may go first.
    services_.background([weak = weak_from_this(), gen, copy, &catalog, &main] {
        const CatalogStore::FavResult result = catalog.toggleCatalogFavorite(copy);
        // Read back rather than derived from the result, so a refused or failed toggle still shows
        // what the store reports.
        const bool mark = favoriteMark(catalog, copy.id);
        main.post([weak, gen, copy, result, mark] {
            const std::shared_ptr<VodSession> self = weak.lock();
            if (!self) return;
            switch (result) {
            case CatalogStore::FavResult::added:
                self->say(self->text("I18n.toastFavAdded"), kFavToastMs);
                break;
            case CatalogStore::FavResult::removed:
                self->say(self->text("I18n.toastFavRemoved"), kFavToastMs);
                break;
            case CatalogStore::FavResult::refusedAdult:
                self->say(self->text("I18n.toastFavAdultRefused"), kFavToastMs);
                break;
            case CatalogStore::FavResult::failed:
                break;
            }
            // A later request raises favGen_; this mark then still counts if the same item is
            // current, but not after a switch to another film.
            if (self->favGen_ == gen || copy.id == self->item().id) self->favOn.set(mark);
            self->onFavoritesChanged();
            self->showDisplay();
        });
    });
}

void VodSession::refreshFav() {
    const int gen = ++favGen_;
    const std::string key = item().id;
    CatalogStore& catalog = store;
    MainQueue& main = services_.main;
    services_.background([weak = weak_from_this(), gen, key, &catalog, &main] {
        const bool mark = favoriteMark(catalog, key);
        main.post([weak, gen, mark] {
            const std::shared_ptr<VodSession> self = weak.lock();
            if (self && self->favGen_ == gen) self->favOn.set(mark);
        });
    });
}

} // namespace ondrel
