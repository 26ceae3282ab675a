#pragma once

#include "core/base/Clock.h"
#include "core/reports/connection/StallSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace ondrel {

class Preferences;
class ReportHistoryStore;
class SentenceGate;
class SpeedRefStore;

// The actions of the connection settings page: the nine switches and clearing the history.
class VerbindungActions {
public:
    static constexpr std::string_view SENTENCES_KEY = "st_sentences";
    static constexpr std::string_view EPISODE_KEY = "st_episode";
    static constexpr std::string_view CLEAR_NONCE_KEY = StallSettingsEffects::CLEAR_NONCE_KEY;

    // All three must outlive the actions; the clear stamp reads the wall time of `clock`.
    VerbindungActions(Preferences& ud, SpeedRefStore& store, const Clock& clock = Clock::system());

    bool isOn(StallSettings::Id id);
    // Turning the history off does what clearHistory() does, the "st_clear_nonce" stamp included,
    // so that a running live session drops its cached report history and does not write it back.
    bool toggle(StallSettings::Id id);
    // Deletes the speed history and everything cleared with it, the sentence state and the
    // stored stall episode, then stamps "st_clear_nonce" for the live session.
    void clearHistory();

private:
    void stampClearNonce();

    Preferences& ud_;
    StallSettings::Defaults kv_;
    SpeedRefStore& store_;
    const Clock& clock_;
};

// The live session's side of a history clear: it watches "st_clear_nonce" and, once per new
// stamp, drops what it still holds in memory.
class ClearNonceWatch {
public:
    // Remembers the stamp stored now, so that an old clear is not applied again.
    explicit ClearNonceWatch(const Preferences& ud);
    // True once for every stamp that differs from the last one seen.
    bool changed(const Preferences& ud);

private:
    std::optional<int64_t> seen_;
};

// Empties the session's cached report history (which would otherwise be written back with its
// next change) and resets its sentence gates' statistics and mutes, so that "cleared" is true.
void resetAfterHistoryClear(ReportHistoryStore* reportStore, std::initializer_list<SentenceGate*> gates);

} // namespace ondrel
