#pragma once

#include "core/base/TimerSource.h"
#include "core/settings/OsdDuration.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace ondrel {

class Preferences;
class VodSessionObject;

// Whether the on-screen controls of the full-window player show, the value of the volume
// indicator and whether a side panel of the overlay is open. While a film plays the controls
// follow the film session's own display rule instead of the timer here. It owns the timers that hide
// the controls and the indicator again; they die with it. One instance for the whole run.
// The views animate the changes: `fadeMs` is the length of the latest change of `visible`
// (ease-out when showing, ease-in when hiding), `volumeFadeMs` that of the indicator.
// Main thread only.
class OsdState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(int fadeMs READ fadeMs NOTIFY visibleChanged)
    Q_PROPERTY(int volumeHud READ volumeHud NOTIFY volumeHudChanged)
    Q_PROPERTY(int volumeFadeMs READ volumeFadeMs NOTIFY volumeHudChanged)
    Q_PROPERTY(QString panelRequest READ panelRequest WRITE setPanelRequest NOTIFY panelRequestChanged)
    // Written by the overlay, read by the scroll-wheel handling; nothing redraws on it.
    Q_PROPERTY(bool panelOpen READ panelOpen WRITE setPanelOpen)

public:
    static constexpr const char* kDurationKey = OsdDuration::kKey;
    static constexpr int kShowMs = 150;
    static constexpr int kHideMs = 300;
    static constexpr int kToggleHideMs = 200;
    static constexpr int kVolumeShownMs = 1200;
    static constexpr int kVolumeHideMs = 250;

    OsdState(const Preferences& prefs, TimerSource& timers, QObject* parent = nullptr);
    ~OsdState() override;

    bool visible() const { return visible_; }
    int fadeMs() const { return fadeMs_; }
    // -1 while the indicator is hidden.
    int volumeHud() const { return volumeHud_; }
    int volumeFadeMs() const { return volumeHud_ < 0 ? kVolumeHideMs : 0; }
    // Empty while no panel is asked for: "archive", "recent", "audio", "subs" or "list".
    QString panelRequest() const { return panelRequest_; }
    void setPanelRequest(const QString& panel);
    bool panelOpen() const { return panelOpen_; }
    void setPanelOpen(bool open) { panelOpen_ = open; }

    // Shows the controls and restarts their hide timer.
    Q_INVOKABLE void poke();
    // Hides the controls at once when they show, else pokes.
    Q_INVOKABLE void toggle();
    // The film session whose display the controls follow while it plays; none for live.
    void follow(VodSessionObject* film);
    // Shows the volume indicator with the value and restarts its hide timer.
    Q_INVOKABLE void showVolume(int value);

signals:
    void visibleChanged();
    void volumeHudChanged();
    void panelRequestChanged();
    // After every poke, also while the controls already show.
    void poked();

private:
    void setVisible(bool visible, int fadeMs);
    bool filmPlays() const;
    void followFilm();

    const Preferences& prefs_;
    TimerSource& timers_;
    bool visible_ = true;
    int fadeMs_ = kShowMs;
    int volumeHud_ = -1;
    QString panelRequest_;
    bool panelOpen_ = false;
    std::unique_ptr<TimerSource::Handle> hide_;
    std::unique_ptr<TimerSource::Handle> volumeHide_;
    QPointer<VodSessionObject> film_;
    QMetaObject::Connection filmChanged_;
};

} // namespace ondrel
