/*
 * Keeps two bounded lists, bad-line findings and shown boxes, and converts them to and from
 * line-based text. Adding to either list prunes both by local day and then by size, so the limits
 * hold after each addition. New entries go to the back, and the size limit relies on that order to
 * drop the oldest. There is no locking here; a shared instance needs its owner to guard it.
 */
#include "core/reports/report/ReportHistory.h"

#include "core/base/NumberText.h"
#include "core/base/Saturating.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace ondrel {

namespace {

// The fields between the fixed ones, joined again with "|".
std::string middle(const std::vector<std::string_view>& fields, size_t from, size_t to) {
    // For "L|5|a|b|9" the range from 2 up to but excluding 4 gives back the key "a|b".
    std::string key;
    for (size_t i = from; i < to; ++i) {
        if (i > from) key += '|';
        key += fields[i];
    }
    return key;
}

std::optional<ReportHistory::LineBad> readLineBad(const std::vector<std::string_view>& f) {
    // Tag, day, key and episode make four fields; more than four means the key itself holds "|".
    if (f.size() < 4) return std::nullopt;
    const auto day = numtext::readInteger(f[1]);
    const auto episode = numtext::readInteger(f.back());
    if (!day || !episode) return std::nullopt;
    return ReportHistory::LineBad{*day, middle(f, 2, f.size() - 1), *episode};
}

std::optional<ReportBoxEntry> readBox(const std::vector<std::string_view>& f) {
    // Six fields at least: tag, time, key, who, kind and episode. The last three are counted from
    // the end, so extra separators fall into the key.
    if (f.size() < 6) return std::nullopt;
    const size_t n = f.size();
    const auto wall = numtext::readInteger(f[1]);
    const auto who = reportWhoFromName(f[n - 3]);
    const auto kind = reportKindFromName(f[n - 2]);
    const auto episode = numtext::readInteger(f[n - 1]);
    if (!wall || !who || !kind || !episode) return std::nullopt;
    return ReportBoxEntry{*wall, middle(f, 2, n - 3), *who, *kind, *episode};
}

} // namespace

int64_t ReportHistory::dayOf(int64_t wallMs, int64_t zoneOffsetMs) {
    // Stored times are read from outside: a damaged one clamps instead of overflowing.
    const int64_t local = saturatingAdd(wallMs, zoneOffsetMs);
    // Division truncates towards zero, so a negative remainder needs one day less: local -1 gives
    // 0, corrected to -1. Without this, the days on both sides of the epoch would share number 0.
    int64_t day = local / DAY_MS;
    if (local % DAY_MS != 0 && local < 0) --day;
    return day;
}

ReportHistory ReportHistory::decode(const std::optional<std::string>& text) {
    ReportHistory history;
    if (!text) return history;
    for (const std::string_view line : numtext::split(*text, '\n')) {
        if (line.empty()) continue;
        const auto fields = numtext::split(line, '|');
        // Lines with another tag are ignored, and they are not written back by encode.
        if (fields[0] == "L") {
            if (auto entry = readLineBad(fields)) history.lineBad.push_back(std::move(*entry));
        } else if (fields[0] == "B") {
            if (auto entry = readBox(fields)) history.boxes.push_back(std::move(*entry));
        }
    }
    history.bound();
    return history;
}

std::string ReportHistory::encode() const {
    std::vector<std::string> lines;
    for (const LineBad& e : lineBad)
        lines.push_back("L|" + std::to_string(e.day) + "|" + e.networkKey + "|" +
                        std::to_string(e.episodeId));
    for (const ReportBoxEntry& b : boxes)
        lines.push_back("B|" + std::to_string(b.wallMs) + "|" + b.networkKey + "|" +
                        std::string(name(b.who)) + "|" + std::string(name(b.kind)) + "|" +
                        std::to_string(b.episodeId));
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The separator goes between lines only, so an empty history encodes to an empty string.
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

void ReportHistory::prune(int64_t nowWallMs, int64_t zoneOffsetMs) {
    const int64_t today = dayOf(nowWallMs, zoneOffsetMs);
    // Both lists keep the same 14 days: with today at 100, findings from day 87 on stay and day 86
    // goes. Entries dated in the future are kept by both tests.
    std::erase_if(lineBad, [&](const LineBad& e) { return saturatingSub(today, e.day) > KEEP_DAYS - 1; });
    // Boxes store a time, not a day, so their day is worked out again with the current zone
    // offset; a finding keeps the day it was booked under.
    std::erase_if(boxes, [&](const ReportBoxEntry& b) {
        return dayOf(b.wallMs, zoneOffsetMs) <= saturatingSub(today, KEEP_DAYS);
    });
    bound();
}

void ReportHistory::bound() {
    // Erases from the front, leaving the newest 60. The size check must come first, since end() -
    // MAX_LINE_BAD would otherwise point before the beginning.
    if (lineBad.size() > MAX_LINE_BAD) lineBad.erase(lineBad.begin(), lineBad.end() - MAX_LINE_BAD);
    if (boxes.size() > MAX_BOXES) boxes.erase(boxes.begin(), boxes.end() - MAX_BOXES);
}

void ReportHistory::markLineBad(const std::string& networkKey, int64_t episodeId, int64_t nowWallMs,
                                int64_t zoneOffsetMs) {
    const LineBad entry{dayOf(nowWallMs, zoneOffsetMs), networkKey, episodeId};
    // Equality covers day, key and episode. An episode that runs past midnight is therefore
    // entered once for each day, which counts as one episode on two days.
    if (std::find(lineBad.begin(), lineBad.end(), entry) == lineBad.end()) lineBad.push_back(entry);
    prune(nowWallMs, zoneOffsetMs);
}

void ReportHistory::addBox(const ReportBoxEntry& entry, int64_t zoneOffsetMs) {
    boxes.push_back(entry);
    // The entry's own time serves as now, so its day decides which older entries fall out.
    prune(entry.wallMs, zoneOffsetMs);
}

std::pair<int64_t, int64_t> ReportHistory::lineBadCounts(const std::string& networkKey, int64_t nowWallMs,
                                                         int64_t zoneOffsetMs) const {
    const int64_t today = dayOf(nowWallMs, zoneOffsetMs);
    std::set<int64_t> episodes;
    std::set<int64_t> days;
    for (const LineBad& e : lineBad) {
        // Only ages 0 to 13 count. A finding dated ahead of today, as after the clock was set
        // back, stays stored but is left out until its day comes.
        const int64_t age = saturatingSub(today, e.day);
        if (e.networkKey != networkKey || age < 0 || age >= KEEP_DAYS) continue;
        // Sets remove repeats: episodes 7 and 8 on day 100 and episode 8 on day 101 give two
        // episodes and two days.
        episodes.insert(e.episodeId);
        days.insert(e.day);
    }
    return {static_cast<int64_t>(episodes.size()), static_cast<int64_t>(days.size())};
}

} // namespace ondrel
