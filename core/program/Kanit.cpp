/*
 * Turns the process environment into the self-test switches and keeps the user's start channel
 * preferences through such a run. keepUserPrefs() takes a snapshot of the kept keys, and
 * restorePrefs() writes it back, at quit or when called directly. The store must outlive both,
 * because only a pointer to it is held.
 */
#include "core/program/Kanit.h"

#include "core/trace/Trace.h"

#include <exception>

extern char** environ;

namespace ondrel {
namespace {

Kanit::Env processEnvironment() {
    Kanit::Env env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        // Only the first '=' splits: "A=b=c" gives the name "A" and the value "b=c".
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        env.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return env;
}

} // namespace

// The switches are parsed from env_ because env has been moved from by then; env_ must stay
// declared before switches_.
Kanit::Kanit(Env env)
    : env_(std::move(env))
    , switches_(KanitSwitches::parse(env_)) {}

Kanit& Kanit::process() {
    static Kanit instance(processEnvironment());
    return instance;
}

void Kanit::log(std::string_view message) {
    trace::log(message);
}

bool Kanit::flag(std::string_view name) const {
    const auto it = env_.find("ONDREL_KANIT_" + std::string(name));
    return it != env_.end() && it->second == "1";
}

void Kanit::listShown() const {
    if (on() && script_.afterList) script_.afterList();
}

void Kanit::started() const {
    if (on() && script_.finish) script_.finish();
}

void Kanit::keepUserPrefs(Preferences& prefs, const QuitHook& atQuit) {
    if (!on() || kept_) return;
    if (env_.contains("ONDREL_KANIT_ACILIS")) return;
    kept_ = true;
    keptStore_ = &prefs;
    for (const char* key : kKeptKeys)
        snapshot_.emplace_back(key, prefs.value(key));
    if (atQuit) atQuit([this] { restorePrefs(); });
}

void Kanit::restorePrefs() const {
    if (!keptStore_) return;
    Preferences& prefs = *keptStore_;
    for (const auto& [key, value] : snapshot_) {
        // No value means that the key was absent at the snapshot, so one written during the run
        // must go.
        if (!value) {
            prefs.remove(key);
            continue;
        }
        std::visit([&](const auto& v) { prefs.set(key, v); }, *value);
    }
    if (auto* file = dynamic_cast<FilePreferences*>(&prefs)) {
        try {
            file->sync();
        } catch (const std::exception& error) {
            // The values stay in memory; the store writes them with its next change.
            log(std::string("AYAR hata=") + error.what());
        }
    }
}

} // namespace ondrel
