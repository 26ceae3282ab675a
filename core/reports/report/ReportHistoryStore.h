#pragma once

#include "core/reports/report/ReportHistory.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class NetKeyPrivacy;
class Preferences;

// The live session's one report history: read once, kept in memory, written back after every
// change while the history switch is on. Callers hand it plain network keys; it keeps and
// stores only their salted private form, so the stored text names no network.
class ReportHistoryStore {
public:
    using Read = std::function<std::optional<std::string>()>;
    // None removes the stored text.
    using Write = std::function<void(const std::optional<std::string>&)>;
    using HistoryOn = std::function<bool()>;

    static constexpr std::string_view KEY = "st_report_hist";
    static constexpr std::string_view HISTORY_SWITCH_KEY = "st_history";

    ReportHistoryStore(Read read, Write write, HistoryOn historyOn, std::shared_ptr<NetKeyPrivacy> privacy);
    ReportHistoryStore(const ReportHistoryStore&) = delete;
    ReportHistoryStore& operator=(const ReportHistoryStore&) = delete;

    // Over "st_report_hist" and the switch "st_history" (on when absent) of the user's
    // preferences, which must outlive it.
    static std::unique_ptr<ReportHistoryStore> overPreferences(Preferences& preferences);

    // A copy of the cached history, taken under the lock; its keys are private keys.
    ReportHistory history();
    // The form under which the history keeps a network: none for an unknown key, or when no
    // salt can be had (then nothing is kept for it).
    std::optional<std::string> privateKey(const std::string& networkKey) const;

    void markLineBad(const std::string& networkKey, int64_t episodeId, int64_t nowWallMs,
                     int64_t zoneOffsetMs);
    // The entry's key is a plain network key.
    void addBox(const ReportBoxEntry& entry, int64_t zoneOffsetMs);
    // Empties the cache and removes the stored text, whatever the switch says.
    void clear();

private:
    ReportHistory& historyLocked();
    void persistLocked();

    Read read_;
    Write write_;
    HistoryOn historyOn_;
    std::shared_ptr<NetKeyPrivacy> privacy_;
    std::optional<ReportHistory> mem_;
    std::mutex lock_;
};

} // namespace ondrel
