/*
 * Guards one cached ReportHistory with a mutex and connects it to storage through three callbacks.
 * The text is read at first use; each change then edits the cache and writes the whole history
 * back. Plain network keys are turned into private ones before they reach the cache. The callbacks
 * run while the lock is held, so they must not call back into this store.
 */
#include "core/reports/report/ReportHistoryStore.h"

#include "core/health/netpath/NetKey.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/prefs/Preferences.h"

namespace ondrel {

ReportHistoryStore::ReportHistoryStore(Read read, Write write, HistoryOn historyOn,
                                       std::shared_ptr<NetKeyPrivacy> privacy)
    : read_(std::move(read))
    , write_(std::move(write))
    , historyOn_(std::move(historyOn))
    , privacy_(std::move(privacy)) {}

std::unique_ptr<ReportHistoryStore> ReportHistoryStore::overPreferences(Preferences& preferences) {
    return std::make_unique<ReportHistoryStore>(
        [&preferences] { return preferences.text(KEY); },
        [&preferences](const std::optional<std::string>& text) {
            if (text) {
                preferences.set(KEY, *text);
            } else {
                preferences.remove(KEY);
            }
        },
        [&preferences] {
            // Testing for presence first makes a missing switch count as on, whatever flag returns
            // for it.
            return !preferences.contains(HISTORY_SWITCH_KEY) || preferences.flag(HISTORY_SWITCH_KEY);
        },
        std::make_shared<NetKeyPrivacy>(std::make_shared<SpeedDefaultsKv>(preferences)));
}

std::optional<std::string> ReportHistoryStore::privateKey(const std::string& networkKey) const {
    // Takes no lock: privacy_ is set only in the constructor.
    if (!NetKey::known(networkKey) || !privacy_) return std::nullopt;
    return privacy_->hashed(networkKey);
}

ReportHistory& ReportHistoryStore::historyLocked() {
    // The caller must hold lock_. With the switch off at first use, the cache starts empty and the
    // stored text is not read.
    if (!mem_) mem_ = ReportHistory::decode(historyOn_() ? read_() : std::nullopt);
    return *mem_;
}

void ReportHistoryStore::persistLocked() {
    // Needs a filled cache, so historyLocked must have run under the same lock. With the switch
    // off, changes live in memory only.
    if (historyOn_()) write_(mem_->encode());
}

ReportHistory ReportHistoryStore::history() {
    std::lock_guard guard(lock_);
    return historyLocked();
}

void ReportHistoryStore::markLineBad(const std::string& networkKey, int64_t episodeId, int64_t nowWallMs,
                                     int64_t zoneOffsetMs) {
    // Hashing takes the privacy lock; it is done before this store's lock is taken.
    const auto key = privateKey(networkKey);
    if (!key) return;
    std::lock_guard guard(lock_);
    historyLocked().markLineBad(*key, episodeId, nowWallMs, zoneOffsetMs);
    persistLocked();
}

void ReportHistoryStore::addBox(const ReportBoxEntry& entry, int64_t zoneOffsetMs) {
    const auto key = privateKey(entry.networkKey);
    if (!key) return;
    // Works on a copy, so the caller's entry keeps its plain key.
    ReportBoxEntry kept = entry;
    kept.networkKey = *key;
    std::lock_guard guard(lock_);
    historyLocked().addBox(kept, zoneOffsetMs);
    persistLocked();
}

void ReportHistoryStore::clear() {
    std::lock_guard guard(lock_);
    // An empty history rather than no value, so the next access does not read storage again.
    mem_ = ReportHistory{};
    write_(std::nullopt);
}

} // namespace ondrel
