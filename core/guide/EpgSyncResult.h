#pragma once

#include <cstdint>
#include <string>

namespace ondrel {

// The outcome of one guide sync run.
struct EpgSyncResult {
    enum class Kind { imported, skipped, failed, notModified, fresh };

    Kind kind = Kind::fresh;
    int64_t imported = 0; // programmes written, for Kind::imported
    std::string text;     // why, for Kind::skipped and Kind::failed

    static EpgSyncResult importedCount(int64_t n) { return {Kind::imported, n, {}}; }
    static EpgSyncResult skipped(std::string why) { return {Kind::skipped, 0, std::move(why)}; }
    static EpgSyncResult failed(std::string where) { return {Kind::failed, 0, std::move(where)}; }
    static EpgSyncResult notModified() { return {Kind::notModified, 0, {}}; }
    static EpgSyncResult fresh() { return {Kind::fresh, 0, {}}; }

    // The value of imported; 0 for every other case.
    int64_t count() const { return kind == Kind::imported ? imported : 0; }
    // imported(12), skipped("no id"), failed("HTTP 500"), notModified, fresh.
    std::string toString() const;

    friend bool operator==(const EpgSyncResult&, const EpgSyncResult&) = default;
};

} // namespace ondrel
