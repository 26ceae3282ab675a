#include "core/reports/connection/VerbindungActions.h"

#include "core/health/speed/SpeedRefStore.h"
#include "core/prefs/Preferences.h"
#include "core/reports/report/ReportHistoryStore.h"
#include "core/reports/stall/SentenceGate.h"

#include <algorithm>
#include <limits>

namespace ondrel {

namespace {

std::optional<int64_t> storedNonce(const Preferences& ud) {
    if (!ud.contains(VerbindungActions::CLEAR_NONCE_KEY)) return std::nullopt;
    return ud.integer(VerbindungActions::CLEAR_NONCE_KEY);
}

} // namespace

VerbindungActions::VerbindungActions(Preferences& ud, SpeedRefStore& store, const Clock& clock)
    : ud_(ud)
    , kv_(ud)
    , store_(store)
    , clock_(clock) {}

bool VerbindungActions::isOn(StallSettings::Id id) {
    return StallSettings::get(kv_, id);
}

bool VerbindungActions::toggle(StallSettings::Id id) {
    const bool old = StallSettings::get(kv_, id);
    StallSettings::set(kv_, id, !old);
    // Turning the history off forgets what "Clear history" forgets.
    if (id == StallSettings::Id::HISTORY && old) clearHistory();
    return !old;
}

void VerbindungActions::clearHistory() {
    store_.clearHistory();
    ud_.remove(SENTENCES_KEY);
    // The stored episode remembers the last verdict: a recent problem the confirmation promises
    // to delete.
    ud_.remove(EPISODE_KEY);
    stampClearNonce();
}

void VerbindungActions::stampClearNonce() {
    // Strictly rising, so that two clears within one millisecond are still seen as two.
    const int64_t previous = storedNonce(ud_).value_or(std::numeric_limits<int64_t>::min());
    const int64_t now = clock_.wallMs();
    ud_.set(CLEAR_NONCE_KEY,
            previous == std::numeric_limits<int64_t>::max() ? now : std::max(now, previous + 1));
}

ClearNonceWatch::ClearNonceWatch(const Preferences& ud)
    : seen_(storedNonce(ud)) {}

bool ClearNonceWatch::changed(const Preferences& ud) {
    const auto now = storedNonce(ud);
    if (now == seen_) return false;
    seen_ = now;
    return now.has_value();
}

void resetAfterHistoryClear(ReportHistoryStore* reportStore, std::initializer_list<SentenceGate*> gates) {
    if (reportStore) reportStore->clear();
    for (SentenceGate* gate : gates)
        if (gate) gate->clear();
}

} // namespace ondrel
