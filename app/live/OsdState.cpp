/*
 * Drives the visibility of the player's controls from two sources. Without a playing film, poke()
 * and toggle() set it here, and poke() arms a one-shot hide timer. While film_ is active they only
 * pass the request on, and followFilm() copies the film's state back when its changed signal
 * arrives.
 */
#include "app/live/OsdState.h"

#include "app/player/VodSessionObject.h"
#include "core/prefs/Preferences.h"
#include "core/settings/OsdDuration.h"

namespace ondrel {

OsdState::OsdState(const Preferences& prefs, TimerSource& timers, QObject* parent)
    : QObject(parent)
    , prefs_(prefs)
    , timers_(timers) {}

OsdState::~OsdState() = default;

void OsdState::poke() {
    if (filmPlays()) {
        film_->showDisplay();
        return;
    }
    if (!visible_) setVisible(true, kShowMs);
    // Replacing the handle cancels the earlier hide: only the newest poke's timer hides.
    hide_ = timers_.once(std::chrono::seconds(OsdDuration::seconds(prefs_)),
                         [this] { setVisible(false, kHideMs); });
    emit poked();
}

void OsdState::toggle() {
    if (filmPlays()) {
        if (film_->osdVisible()) {
            film_->hideDisplay();
        } else {
            film_->showDisplay();
        }
        return;
    }
    if (!visible_) {
        poke();
        return;
    }
    hide_.reset();
    setVisible(false, kToggleHideMs);
}

void OsdState::showVolume(int value) {
    if (volumeHud_ != value) {
        volumeHud_ = value;
        emit volumeHudChanged();
    }
    // The new handle replaces the earlier one, so the 1200 ms count from the latest call, even
    // when the value was the same.
    volumeHide_ = timers_.once(std::chrono::milliseconds(kVolumeShownMs), [this] {
        volumeHud_ = -1;
        emit volumeHudChanged();
    });
}

void OsdState::setPanelRequest(const QString& panel) {
    if (panelRequest_ == panel) return;
    panelRequest_ = panel;
    emit panelRequestChanged();
}

void OsdState::follow(VodSessionObject* film) {
    if (film == film_) return;
    disconnect(filmChanged_);
    film_ = film;
    if (film) filmChanged_ = connect(film, &VodSessionObject::changed, this, &OsdState::followFilm);
    // The signal reports only later changes, so a film that already plays is picked up here; with
    // none, the call leaves the controls as they are.
    followFilm();
}

bool OsdState::filmPlays() const {
    return film_ && film_->active();
}

void OsdState::followFilm() {
    if (!filmPlays()) return;
    // The film session hides its controls itself; a hide armed here before it began must not.
    hide_.reset();
    const bool shown = film_->osdVisible();
    setVisible(shown, shown ? kShowMs : kHideMs);
}

void OsdState::setVisible(bool visible, int fadeMs) {
    // Returning early keeps fadeMs_ at the length of the last real change.
    if (visible_ == visible) return;
    visible_ = visible;
    fadeMs_ = fadeMs;
    emit visibleChanged();
}

} // namespace ondrel
