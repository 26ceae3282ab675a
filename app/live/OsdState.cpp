#include "app/live/OsdState.h"

#include "core/prefs/Preferences.h"
#include "core/settings/OsdDuration.h"

namespace ondrel {

OsdState::OsdState(const Preferences& prefs, TimerSource& timers, QObject* parent)
    : QObject(parent)
    , prefs_(prefs)
    , timers_(timers) {}

OsdState::~OsdState() = default;

void OsdState::poke() {
    if (!visible_) setVisible(true, kShowMs);
    // Replacing the handle cancels the earlier hide: only the newest poke's timer hides.
    hide_ = timers_.once(std::chrono::seconds(OsdDuration::seconds(prefs_)),
                         [this] { setVisible(false, kHideMs); });
    emit poked();
}

void OsdState::toggle() {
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

void OsdState::setVisible(bool visible, int fadeMs) {
    if (visible_ == visible) return;
    visible_ = visible;
    fadeMs_ = fadeMs;
    emit visibleChanged();
}

} // namespace ondrel
