#pragma once

#include "app/live/GuideTicks.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace ondrel {

class Clock;
class Preferences;
class TimerSource;

// The rules of the full-window player's overlay as the views call them: they hand in what
// their bindings read and draw what comes back. One instance for the window ("overlayRules").
// Main thread only.
class OverlayRules final : public QObject {
    Q_OBJECT
    // The clock's Unix second, told at every full minute and at the programme ends asked for
    // with wakeAt(): what the guide's bindings read again. Without timers it is never told.
    Q_PROPERTY(qint64 nowSec READ nowSec NOTIFY ticked)

public:
    OverlayRules(const Preferences& prefs, const Clock& clock, TimerSource* timers = nullptr,
                 QObject* parent = nullptr);

    int64_t nowSec() const;
    Q_INVOKABLE void wakeAt(qint64 unixSec);

    // The text of a key in the interface language; with a format argument, the format filled.
    Q_INVOKABLE QString t(const QString& key) const;
    Q_INVOKABLE QString format(const QString& key, const QString& argument) const;
    // The interface language code and whether it reads from right to left.
    Q_INVOKABLE QString lang() const;

    // {film, series, filmFav, archive, playerLive, channelFav, subtitleIds}: the top bar's
    // buttons as {id, icon, help}.
    Q_INVOKABLE QVariantList items(const QVariantMap& context) const;
    Q_INVOKABLE int nextFit(int mode) const;
    Q_INVOKABLE QString fitLabel(int mode) const;

    // {film, archive, playerLive, liveSession, opening, failed}: "film", "archive", "cards",
    // "loading", "error" or "none".
    Q_INVOKABLE QString status(const QVariantMap& context) const;
    Q_INVOKABLE QString errorText(bool playerLive) const;
    Q_INVOKABLE int zapInset(int height) const;
    Q_INVOKABLE int panelWidth(int width) const;

    // {duration, position, fraction, elapsed, total, title, timePill}.
    Q_INVOKABLE QVariantMap archiveBand(const QVariant& event, const QVariant& durationSec,
                                        double positionSec, const QVariant& seekTarget,
                                        const QString& channelName) const;
    // {title, label, next, progress, share, logo}.
    Q_INVOKABLE QVariantMap liveBand(const QVariant& channel, const QVariant& now, const QVariant& next,
                                     const QString& channelName) const;
    // The running share of a programme now.
    Q_INVOKABLE double progress(const QVariant& event) const;
    Q_INVOKABLE QString hm(qint64 unixSeconds) const;

    // What a panel request opens: "archive" (only with a catch-up session), "recent", "audio",
    // "subs", "list", or "" for nothing.
    Q_INVOKABLE QString panelRequest(const QString& text, bool archiveSession) const;

    // What a top bar button does: {step, panel}, the step one of "none", "filmFit",
    // "channelFit", "filmFavorite", "channelFavorite", "filmPanel", "panel", "archivePanel",
    // "recentPanel", "closeFullscreen", "toggleFullscreen".
    Q_INVOKABLE QVariantMap command(const QString& id, bool film, bool archive) const;
    // What a click on a side panel row does: {step, close}, the step one of "none", "filmRow",
    // "audioTrack", "subtitle", "archiveRow", "recentRow".
    Q_INVOKABLE QVariantMap pick(const QString& panel, bool filmPanel, qint64 arg,
                                 const QString& rowId) const;

    // The signal-bars switch "st_bars"; on while it was never written.
    Q_INVOKABLE bool barsOn() const;
    // The pill's drop below its container's top: h − 248.
    Q_INVOKABLE int pillTop(int height) const { return height - 248; }

signals:
    void ticked();

private:
    const Preferences& prefs_;
    const Clock& clock_;
    std::unique_ptr<GuideTicks> ticks_;
};

} // namespace ondrel
