/*
 * Gives the view its rows, choices and facts by reading the source, the preferences and the
 * build's settings afresh at each call, and passes the user's actions back to the source. Without
 * a source the actions do nothing, while the rows that need none are still built. Prompts run in
 * two halves: a callback is stored in answers_ under a token, a signal carries the token to the
 * view, and the matching answer method later runs the callback. After an answer or a choice,
 * bump() makes the view read everything again.
 */
#include "app/settings/SettingsSections.h"

#include "app/engine/AutoEngine.h"
#include "app/look/Palette.h"
#include "app/settings/SettingsEnv.h"
#include "app/settings/SettingsSource.h"
#include "core/base/Clock.h"
#include "core/model/AdultLock.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"
#include "core/program/SystemInfo.h"
#include "core/program/Variant.h"
#include "core/settings/AboutText.h"
#include "core/settings/AccountText.h"
#include "core/settings/AppClock.h"
#include "core/settings/GuardedErase.h"
#include "core/settings/PinChange.h"
#include "core/settings/ScreenText.h"
#include "core/settings/SettingsChoices.h"
#include "core/settings/SupportMail.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace ondrel {
namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string lookUp(std::string_view key) {
    return L10n::t(key);
}

// The build's addresses; empty when the build sets none.
std::string buildAddress(std::string_view name) {
    if (name == "home") return ONDREL_HOME_URL;
    if (name == "panel") return ONDREL_PANEL_URL;
    if (name == "source") return ONDREL_PLAYBACK_SOURCE_URL;
    if (name == "mail") return ONDREL_SUPPORT_MAIL;
    return {};
}

// One trailing slash of the panel address is dropped, so "base/" and "base" both give
// "base/impressum" for the tail "/impressum". With no panel address the result is empty, not a
// bare path.
std::string panelPage(std::string_view tail) {
    const std::string panel = buildAddress("panel");
    if (panel.empty()) return {};
    return (panel.ends_with('/') ? panel.substr(0, panel.size() - 1) : panel) + std::string(tail);
}

} // namespace

SettingsSections::SettingsSections(QObject* parent)
    : SettingsPage(parent)
    , source_(SettingsEnv::process().sections) {
    // Connects signal to signal, so a change in the source makes the view read these properties
    // again.
    if (source_) connect(source_, &SettingsSource::changed, this, &SettingsSections::changed);
}

// The number goes up before the signal, so a binding that reads rev during the signal already sees
// the new value.
void SettingsSections::bump() {
    ++rev_;
    emit changed();
}

QVariantList SettingsSections::accountRows() const {
    QVariantList rows;
    if (!source_) return rows;
    const Clock* clock = SettingsEnv::process().clock;
    // The time is read once, so that the days left in all rows are counted from the same moment.
    const int64_t now = clock ? clock->wallMs() : Clock::system().wallMs();
    for (const Playlist& playlist : source_->playlists()) {
        // pickRow() counts rows with this same filter; if the two differ, a click selects the
        // wrong playlist.
        if (!playlist.fromPanel) continue;
        const std::optional<int64_t> expiry = source_->listExpiry(playlist);
        rows.push_back(QVariantMap{{"name", qs(playlist.name)},
                                   {"active", playlist.id == source_->activeId()},
                                   {"date", qs(AccountText::dateOrDash(expiry))},
                                   {"days", qs(AccountText::daysLeft(expiry, now))}});
    }
    return rows;
}

QString SettingsSections::busyText() const {
    return source_ ? qs(source_->busy().value_or("")) : QString();
}

// Also true while only the panel check runs, when busyText() may be empty.
bool SettingsSections::refreshing() const {
    return source_ && (source_->busy().has_value() || source_->panelChecking());
}

QString SettingsSections::deviceId() const {
    return source_ ? qs(source_->deviceId()) : QString();
}

QString SettingsSections::deviceKey() const {
    return source_ ? qs(source_->deviceKey()) : QString();
}

bool SettingsSections::adultUnlocked() const {
    return source_ && source_->adultUnlocked();
}

bool SettingsSections::updateEnabled() const {
    return source_ && source_->updateEnabled();
}

void SettingsSections::pickRow(int row) {
    if (!source_ || row < 0) return;
    // Counts only the rows the view shows. With playlists A (panel), B (own) and C (panel), row 1
    // passes A as 0, skips B and stops at C. A row past the end selects nothing.
    int shown = 0;
    for (const Playlist& playlist : source_->playlists()) {
        if (!playlist.fromPanel) continue;
        if (shown++ != row) continue;
        if (playlist.id == source_->activeId()) return;
        // The preference is kept as a number, with 0 standing for a playlist without an id.
        source_->prefs().set("active_list_id", static_cast<double>(playlist.id.value_or(0)));
        source_->activate(playlist, false);
        return;
    }
}

void SettingsSections::refresh() {
    if (!source_) return;
    // The test for an id is needed because two empty optionals compare equal: without it, a
    // playlist lacking an id would count as active when no list is.
    for (const Playlist& playlist : source_->playlists())
        if (playlist.id && playlist.id == source_->activeId()) {
            // The loop ends right after this call, so it does not go on walking the source's own
            // vector should the activation change it.
            source_->activate(playlist, true);
            break;
        }
    // Runs even when no active playlist was found.
    source_->checkPanel();
}

QVariantList SettingsSections::options(const QString& section) const {
    QVariantList out;
    for (const SettingsChoices::Option& option : SettingsChoices::options(section.toStdString(), lookUp))
        out.push_back(QVariantMap{{"value", qs(option.value)}, {"label", qs(option.label)}});
    return out;
}

int SettingsSections::selectedIndex(const QString& section) const {
    if (!source_) return -1;
    const std::string id = section.toStdString();
    // These three values are handed in beside the preferences, since the language comes from L10n
    // and the two modes from the source.
    const SettingsChoices::Readings readings{
        .language = L10n::code(), .fitMode = source_->fitMode(), .previewMode = source_->previewMode()};
    // The position refers to the same list that options() returns for this section, so the view
    // can use it as an index there.
    const auto at = SettingsChoices::selected(SettingsChoices::options(id, lookUp),
                                              SettingsChoices::current(id, source_->prefs(), readings));
    return at ? static_cast<int>(*at) : -1;
}

void SettingsSections::choose(const QString& section, const QString& value) {
    if (!source_) return;
    const std::string id = section.toStdString();
    const std::string chosen = value.toStdString();
    // The picture format goes straight to the source as a number and skips the preference store;
    // text that is no number becomes 0.
    if (id == "bildformat") {
        source_->setFit(value.toInt());
    } else if (SettingsChoices::store(id, chosen, source_->prefs())) {
        // The follow-ups run only when store() returned true, and so after the preferences were
        // handed the new value.
        if (id == "adult") source_->adultModeChanged();
        if (id == "favlisten") source_->favouritesModeChanged();
        if (id == "tz") {
            // The clock takes the new time zone before the refresh, so what is refreshed already
            // uses it.
            AppClock::apply(source_->prefs());
            source_->refreshNow();
        }
        if (id == "lang") source_->raiseLanguage();
    }
    // Also runs when the value was not accepted, so the view reads selectedIndex() again and marks
    // the choice that really holds.
    bump();
}

QVariantList SettingsSections::schemes() const {
    QVariantList out;
    // The fallback key must match the one in schemeName(), or the marked scheme and the displayed
    // name differ while nothing is stored.
    const std::string stored =
        source_ ? source_->prefs().text(Palette::kSchemeKey).value_or("stahlblau") : std::string("stahlblau");
    for (const auto& [key, palette] : Palette::all()) {
        // A scheme without a name is listed under its key, whereas schemeName() returns an empty
        // text for it.
        const auto name = Palette::names().find(key);
        out.push_back(QVariantMap{{"key", qs(key)},
                                  {"name", qs(name == Palette::names().end() ? key : name->second)},
                                  {"accent", palette.accent},
                                  {"stored", key == stored}});
    }
    return out;
}

QString SettingsSections::schemeName() const {
    if (!source_) return {};
    const auto name = Palette::names().find(source_->prefs().text(Palette::kSchemeKey).value_or("stahlblau"));
    return name == Palette::names().end() ? QString() : qs(name->second);
}

void SettingsSections::pickScheme(const QString& key) {
    if (!source_) return;
    source_->setTheme(key.toStdString());
    bump();
}

// A null answer reaches the callback as nullopt, meaning the prompt was cancelled; anything else
// arrives as the typed text.
void SettingsSections::askPin(const std::string& message,
                              std::function<void(std::optional<std::string>)> answer) {
    const int token = wait([answer = std::move(answer)](const QVariant& typed) {
        answer(typed.isNull() ? std::nullopt : std::optional<std::string>(typed.toString().toStdString()));
    });
    // The callback is already waiting under its token when the signal goes out, so even an
    // immediate answer finds it. With this as the timer's context, the signal is dropped if the
    // model is destroyed first.
    QTimer::singleShot(0, this, [this, token, message] { emit pinWanted(token, qs(message)); });
}

// Runs the action at once when the lock is open. Otherwise the action travels with the typed PIN
// to submitPin(), and a cancelled prompt drops it, so callers can't assume it has run when gate()
// returns.
void SettingsSections::gate(std::function<void()> action) {
    if (!source_) return;
    if (source_->adultUnlocked()) {
        action();
        return;
    }
    askPin(lookUp("I18n.erwPinEnterBtn"),
           [this, action = std::move(action)](std::optional<std::string> typed) {
               if (typed) source_->submitPin(*typed, action);
           });
}

void SettingsSections::erase() {
    // GuardedErase receives its steps as callbacks: the PIN gate, the question to the user and the
    // wipe itself. The answers come through the event loop, so the callbacks may run long after
    // this method has returned.
    GuardedErase{.gate = [this](std::function<void()> action) { gate(std::move(action)); },
                 .confirm =
                     [this](std::function<void(bool)> answered) {
                         // An invalid QVariant converts to false, so an answer without a value
                         // counts as no.
                         const int token = wait([answered](const QVariant& yes) { answered(yes.toBool()); });
                         emit eraseWanted(token);
                     },
                 .erase = [this] { source_->wipeAll(); }}
        .run();
}

void SettingsSections::locked(const QString& action) {
    if (!source_) return;
    if (action == QLatin1String("unlock")) {
        // The action only redraws the view; checking the PIN is left to submitPin().
        gate([this] { bump(); });
    } else if (action == QLatin1String("reset") || action == QLatin1String("deletion")) {
        erase();
    }
}

void SettingsSections::changePin() {
    if (!source_) return;
    // Each question asked goes through askPin() and so gets its own token. The source does the
    // comparing, storing and telling, while AdultLock decides which new PINs are acceptable.
    PinChange::run({.ask = [this](const std::string& message,
                                  PinChange::Answer answer) { askPin(message, std::move(answer)); },
                    .matchesCurrent = [this](const std::string& pin) { return source_->pinMatches(pin); },
                    .acceptable = [](const std::string& pin) { return AdultLock::acceptableNewPin(pin); },
                    .store = [this](const std::string& pin) { source_->storeNewPin(pin); },
                    .say = [this](const std::string& message) { source_->say(message); },
                    .text = lookUp});
}

QVariantList SettingsSections::infoRows() const {
    QVariantList out;
    // Without a source the device's id and key are empty, but the other facts are still filled in.
    const AboutText::Facts facts{.version = Variant::version(),
                                 .deviceId = source_ ? source_->deviceId() : "",
                                 .deviceKey = source_ ? source_->deviceKey() : "",
                                 .screen = screenInfo().toStdString(),
                                 .system = SystemInfo::systemName(),
                                 .variant = Variant::name(),
                                 .architecture = SystemInfo::cpuArchitecture()};
    // Only rows marked for lookup hold a text key as their label; the others are shown as they
    // stand.
    for (const AboutText::Row& row : AboutText::infoRows(facts))
        out.push_back(QVariantMap{{"label", row.lookup ? qs(lookUp(row.label)) : qs(row.label)},
                                  {"value", qs(row.value)},
                                  {"mono", row.mono}});
    return out;
}

QString SettingsSections::versionLine() const {
    const std::string version = Variant::version();
    QString line = text(QStringLiteral("Ios.aboutVersion"));
    // Each pass fills the first "%s" still left, so the first gets the version and the second its
    // form from withoutDots(). A translation with fewer placeholders ends the loop early.
    for (const std::string& argument : {version, AboutText::withoutDots(version)}) {
        const qsizetype at = line.indexOf(QStringLiteral("%s"));
        if (at < 0) break;
        line.replace(at, 2, qs(argument));
    }
    return line;
}

QString SettingsSections::credits() const {
    return qs(AboutText::credits(AutoEngine::libraryVersion()));
}

void SettingsSections::checkUpdate() {
    if (source_ && source_->updateEnabled()) source_->checkUpdate();
}

QString SettingsSections::address(const QString& name) const {
    const std::string which = name.toStdString();
    if (which == "privacy") return qs(panelPage("/datenschutz"));
    if (which == "imprint") return qs(panelPage("/impressum"));
    if (which == "deletion") return qs(panelPage("/datenschutz#loeschen"));
    // "contact" gives a mailto: link ready for open(), while "mail" falls through to the bare
    // address. An unknown name ends in buildAddress() and gives an empty text.
    if (which == "contact") {
        const std::string mail = buildAddress("mail");
        return mail.empty() ? QString() : qs("mailto:" + mail);
    }
    return qs(buildAddress(which));
}

QString SettingsSections::homeTitle() const {
    // An address written without a scheme has no host part for QUrl, so the title would be empty.
    return QUrl(qs(buildAddress("home"))).host();
}

QString SettingsSections::mailAddress(const QString& subjectKey, const QString& introKey) const {
    const std::string recipient = buildAddress("mail");
    if (recipient.empty()) return {};
    // An empty key means no introduction and is passed on as nullopt instead of being looked up.
    const std::optional<std::string> intro =
        introKey.isEmpty() ? std::nullopt : std::optional<std::string>(lookUp(introKey.toStdString()));
    const SupportMail::Facts facts{.deviceId = source_ ? source_->deviceId() : "",
                                   .version = Variant::version(),
                                   .variant = Variant::name(),
                                   .system = SystemInfo::systemName()};
    return qs(
        SupportMail::address(recipient, lookUp(subjectKey.toStdString()), SupportMail::body(intro, facts)));
}

void SettingsSections::open(const QString& address) const {
    // Strict parsing rejects malformed addresses instead of repairing them. The list of schemes
    // keeps others, such as file:, from being handed to the desktop.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != "https" && scheme != "http" && scheme != "mailto")) return;
    QDesktopServices::openUrl(url);
}

QString SettingsSections::screenInfo() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return qs(ScreenText::describe(std::nullopt));
    // Qt gives the geometry in device-independent pixels, so the scale goes along separately: a
    // 3840 by 2160 panel at ratio 2 arrives as 1920, 1080 and 2.
    const QRect frame = screen->geometry();
    return qs(ScreenText::describe(ScreenText::Screen{.width = static_cast<double>(frame.width()),
                                                      .height = static_cast<double>(frame.height()),
                                                      .scale = screen->devicePixelRatio()}));
}

int SettingsSections::wait(std::function<void(const QVariant&)> answer) {
    return answers_.wait(std::move(answer));
}

void SettingsSections::answer(int token, const QVariant& value) {
    // The redraw follows the callback's handling and is left out for a token that was not waiting.
    if (answers_.answer(token, value)) bump();
}

void SettingsSections::answerPin(int token, const QVariant& typed) {
    // Undefined and null from QML both become an invalid QVariant, which askPin() reads as
    // cancelled. Other values, such as a number, are turned into text.
    answer(token, typed.isValid() && !typed.isNull() ? QVariant(typed.toString()) : QVariant());
}

void SettingsSections::answerDelete(int token, bool confirmed) {
    answer(token, confirmed);
}

// The typed name is dropped and the token answered without a value, so a waiting PIN prompt counts
// as cancelled and an erase question as no.
void SettingsSections::answerName(int token, const QVariant&) {
    answer(token, QVariant());
}

} // namespace ondrel
