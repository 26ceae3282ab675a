/*
 * Turns the loose variants and maps that QML passes in into typed inputs for the overlay's rule
 * functions, and their results back into strings, numbers and maps a view can bind to. The choices
 * themselves are made in OverlayBar, CentreStatus, BandValues, PanelRows and OverlayCommands; the
 * code here converts, adds the clock's second and looks up texts. Apart from wakeAt(), the calls
 * are const and leave nothing behind for the next one. The preferences and the clock are held by
 * reference, so both must outlive the object.
 */
#include "app/live/OverlayRules.h"

#include "app/live/OverlayValues.h"
#include "core/base/Clock.h"
#include "core/guide/EpgClock.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"
#include "core/session/overlay/BandValues.h"
#include "core/session/overlay/CentreStatus.h"
#include "core/session/overlay/OverlayBar.h"
#include "core/session/overlay/OverlayCommands.h"
#include "core/session/overlay/PanelRows.h"
#include "core/text/TextFormat.h"

namespace ondrel {
namespace {

using OverlayValues::qt;

// An absent text becomes an invalid QVariant, which QML sees as undefined, so a view can tell it
// from an empty string.
QVariant optional(const std::optional<std::string>& text) {
    return text ? QVariant(qt(*text)) : QVariant();
}

} // namespace

OverlayRules::OverlayRules(const Preferences& prefs, const Clock& clock, TimerSource* timers, QObject* parent)
    : QObject(parent)
    , prefs_(prefs)
    , clock_(clock) {
    // Without a timer source there is no ticker: ticked() is not emitted and wakeAt() does
    // nothing, while nowSec() still reads the clock. The callback captures this; the ticker is
    // owned here and goes with the object.
    if (timers) ticks_ = std::make_unique<GuideTicks>(clock, *timers, [this] { emit ticked(); });
}

void OverlayRules::wakeAt(qint64 unixSec) {
    if (ticks_) ticks_->wakeAt(unixSec);
}

int64_t OverlayRules::nowSec() const {
    // Integer division drops the milliseconds: 1999 ms reads as second 1.
    return clock_.wallMs() / 1000;
}

QString OverlayRules::t(const QString& key) const {
    return qt(L10n::t(key.toStdString()));
}

QString OverlayRules::format(const QString& key, const QString& argument) const {
    // Only the key is looked up; the argument goes into the format as it was given.
    return qt(TextFormat::withArgument(L10n::t(key.toStdString()), argument.toStdString()));
}

QString OverlayRules::lang() const {
    return qt(L10n::code());
}

QVariantList OverlayRules::items(const QVariantMap& context) const {
    // A key missing from the map gives an invalid variant, which toBool() reads as false, so a
    // view may leave out what does not apply.
    OverlayBar::Input in{.film = context.value("film").toBool(),
                         .series = context.value("series").toBool(),
                         .filmFav = context.value("filmFav").toBool(),
                         .archive = context.value("archive").toBool(),
                         .playerLive = context.value("playerLive").toBool(),
                         .channelFav = context.value("channelFav").toBool()};
    // plain() turns a script array into a variant list before toList() reads it. An entry that
    // does not convert to a number goes in as 0.
    for (const QVariant& id : OverlayValues::plain(context.value("subtitleIds")).toList())
        in.subtitleIds.push_back(id.toInt());
    QVariantList out;
    // Only the help text is translated; id and icon reach the view unchanged.
    for (const OverlayBar::Item& item : OverlayBar::items(in))
        out.push_back(
            QVariantMap{{"id", qt(item.id)}, {"icon", qt(item.icon)}, {"help", t(qt(item.helpKey))}});
    return out;
}

int OverlayRules::nextFit(int mode) const {
    return OverlayBar::nextFit(mode);
}

QString OverlayRules::fitLabel(int mode) const {
    return t(qt(OverlayBar::fitLabelKey(mode)));
}

QString OverlayRules::status(const QVariantMap& context) const {
    const CentreStatus::Input in{.film = context.value("film").toBool(),
                                 .archive = context.value("archive").toBool(),
                                 .playerLive = context.value("playerLive").toBool(),
                                 .liveSession = context.value("liveSession").toBool(),
                                 .opening = context.value("opening").toBool(),
                                 .failed = context.value("failed").toBool()};
    return QString::fromLatin1(CentreStatus::name(CentreStatus::of(in)));
}

QString OverlayRules::errorText(bool playerLive) const {
    const QString key = qt(CentreStatus::errorKey(playerLive));
    // The live text is complete as it stands; the other one is a format, filled here with an em
    // dash.
    return playerLive ? t(key) : format(key, QStringLiteral("\u2014"));
}

int OverlayRules::zapInset(int height) const {
    return CentreStatus::zapInset(height);
}

int OverlayRules::panelWidth(int width) const {
    return CentreStatus::panelWidth(width);
}

QVariantMap OverlayRules::archiveBand(const QVariant& event, const QVariant& durationSec, double positionSec,
                                      const QVariant& seekTarget, const QString& channelName) const {
    // Duration and seek target may be missing or not numeric; they then go in as no value instead
    // of 0, so a seek to the very start stays distinct from no seek at all.
    const BandValues::Archive band =
        BandValues::archive({.event = OverlayValues::event(event),
                             .engineDuration = OverlayValues::optionalNumber(durationSec),
                             .enginePosition = positionSec,
                             .seekTarget = OverlayValues::optionalNumber(seekTarget),
                             .channelName = channelName.toStdString(),
                             .lang = L10n::code()});
    // timePill is the one text here that can be absent; the view then gets undefined for it.
    return {{"duration", band.duration},          {"position", band.position}, {"fraction", band.fraction},
            {"elapsed", qt(band.elapsed)},        {"total", qt(band.total)},   {"title", qt(band.title)},
            {"timePill", optional(band.timePill)}};
}

QVariantMap OverlayRules::liveBand(const QVariant& channel, const QVariant& now, const QVariant& next,
                                   const QString& channelName) const {
    // Channel, now and next may each be absent on their own. The texts and the current second are
    // read on each call, so a view has to call again to follow the time.
    const BandValues::Live band = BandValues::live({.channel = OverlayValues::channel(channel),
                                                    .now = OverlayValues::event(now),
                                                    .next = OverlayValues::event(next),
                                                    .channelName = channelName.toStdString(),
                                                    .noInformation = L10n::t("I18n.noInformation"),
                                                    .unitMin = L10n::t("I18n.unitMin"),
                                                    .nowSec = nowSec()});
    return {{"title", qt(band.title)},   {"label", qt(band.label)}, {"next", optional(band.next)},
            {"progress", band.progress}, {"share", band.share},     {"logo", optional(band.logo)}};
}

double OverlayRules::progress(const QVariant& event) const {
    const std::optional<EpgEvent> e = OverlayValues::event(event);
    // No programme gives 0.0. This method has no notify signal, so a binding must also read nowSec
    // to be evaluated again on ticked().
    return e ? epgProgressShare(e->startSec, e->endSec, nowSec()) : 0.0;
}

QString OverlayRules::hm(qint64 unixSeconds) const {
    return qt(EpgClock::hm(unixSeconds));
}

QString OverlayRules::panelRequest(const QString& text, bool archiveSession) const {
    using R = PanelRows::Request;
    // There is no default case, so a compiler can warn when Request gains a value that is not
    // handled. none leaves the switch and returns the empty string.
    switch (PanelRows::request(text.toStdString(), archiveSession)) {
    case R::archive:
        return QStringLiteral("archive");
    case R::recent:
        return QStringLiteral("recent");
    case R::audio:
        return QStringLiteral("audio");
    case R::subs:
        return QStringLiteral("subs");
    case R::list:
        return QStringLiteral("list");
    case R::none:
        break;
    }
    return {};
}

QVariantMap OverlayRules::command(const QString& id, bool film, bool archive) const {
    // Nothing is carried out here: the view gets the name of the step, and the panel it concerns,
    // and acts on them itself.
    const OverlayCommands::Command command = OverlayCommands::command(id.toStdString(), film, archive);
    return {{"step", qt(std::string(OverlayCommands::name(command.step)))}, {"panel", qt(command.panel)}};
}

QVariantMap OverlayRules::pick(const QString& panel, bool filmPanel, qint64 arg, const QString& rowId) const {
    // As with command(), the click is only translated into a step; close goes along with it as a
    // separate answer.
    const OverlayCommands::Pick pick =
        OverlayCommands::pick(panel.toStdString(), filmPanel, arg, rowId.toStdString());
    return {{"step", qt(std::string(OverlayCommands::name(pick.step)))}, {"close", pick.closePanel}};
}

bool OverlayRules::barsOn() const {
    // contains() is asked first, so a switch that was never written is on, whatever flag() gives
    // for a missing key. Once written, the stored flag decides.
    return !prefs_.contains("st_bars") || prefs_.flag("st_bars");
}

} // namespace ondrel
