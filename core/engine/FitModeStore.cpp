/*
 * Remembers a fit mode per content and bar kind, and learns a default for each kind of bars from
 * votes. The constructor loads the text form; modeFor asks the exact entry first and the votes
 * second; choose updates both, trims and hands the new text to the persist callback. The maps hold
 * the values, while entryKeys_ and voteKeys_ hold the order in which serialize writes them, so a
 * map and its key list must change together.
 */
#include "core/engine/FitModeStore.h"

#include "core/json/JsonFields.h"
#include <algorithm>

namespace ondrel {
namespace {

// Tabs and line breaks would split a stored line, so keys carry a space instead. A carriage
// return counts too: reading turns it into a line feed.
std::string cleaned(std::string_view key) {
    std::string out(key);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

// Keeps empty pieces. The views point into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// A key with tabs in it arrives as several fields; joining them with spaces gives what cleaned
// makes of a tab.
std::string joinedFrom(const std::vector<std::string_view>& fields, size_t first) {
    std::string out;
    for (size_t i = first; i < fields.size(); ++i) {
        if (i > first) out += ' ';
        out += fields[i];
    }
    return out;
}

// CR LF and lone CR become LF.
std::string unifiedLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

} // namespace

FitModeStore::FitModeStore(int cap, const std::optional<std::string>& text, Persist persist)
    : cap_(cap)
    , persist_(std::move(persist)) {
    if (!text) return;
    // The split views point into this string, so it must live through the loop.
    const std::string lines = unifiedLineEnds(*text);
    for (std::string_view line : split(lines, '\n')) {
        const std::vector<std::string_view> fields = split(line, '\t');
        // An entry line holds "e", mode and key; a vote line holds "v", bar name, mode and content
        // key. Lines that fit neither are skipped, as is the empty piece after the last line feed.
        if (fields.size() >= 3 && fields[0] == "e") {
            const auto mode = JsonRead::parseStrictInteger(fields[1]);
            if (mode && *mode >= 0 && *mode <= 2) putEntry(joinedFrom(fields, 2), static_cast<int>(*mode));
        } else if (fields.size() >= 4 && fields[0] == "v") {
            const auto mode = JsonRead::parseStrictInteger(fields[2]);
            const bool named = std::find(NAMES.begin(), NAMES.end(), fields[1]) != NAMES.end();
            if (mode && (*mode == 1 || *mode == 2) && named)
                addVote(std::string(fields[1]) + ":" + std::to_string(*mode), joinedFrom(fields, 3), false);
        }
    }
    trim();
}

std::string FitModeStore::entryKey(std::string_view contentKey, BarType bars) {
    return cleaned(contentKey) + "|" + std::string(barTypeName(bars));
}

std::string FitModeStore::voteKey(BarType bars, int mode) {
    return std::string(barTypeName(bars)) + ":" + std::to_string(mode);
}

std::optional<int> FitModeStore::modeFor(const std::optional<std::string>& contentKey, BarType bars) const {
    if (!contentKey) return std::nullopt;
    // An exact entry wins over the votes, even when it holds 0.
    if (const auto found = entries_.find(entryKey(*contentKey, bars)); found != entries_.end())
        return found->second;
    if (bars == BarType::none) return std::nullopt;
    return learnedDefault(bars);
}

std::optional<int> FitModeStore::learnedDefault(BarType bars) const {
    if (bars == BarType::none) return std::nullopt;
    std::optional<int> learned;
    // Mode 2 is looked at last, so it wins if loaded text gives both modes enough votes.
    for (int mode : {1, 2}) {
        const auto found = votes_.find(voteKey(bars, mode));
        if (found != votes_.end() && found->second.size() >= MIN_VOTES) learned = mode;
    }
    return learned;
}

void FitModeStore::choose(const std::optional<std::string>& contentKey, BarType bars, int64_t mode) {
    if (!contentKey) return;
    const std::string key = entryKey(*contentKey, bars);
    // Without bars a plain fit is not stored again below, so choosing it just forgets the entry.
    removeEntry(key);
    const int limited = static_cast<int>(std::clamp<int64_t>(mode, 0, 2));
    if (bars != BarType::none) {
        // Stored even for a plain fit, so that it overrides the learned default.
        putEntry(key, limited);
        const std::string vote = cleaned(*contentKey);
        // Takes back this content's earlier vote, so that one content does not count for both
        // modes.
        for (int votedMode : {1, 2}) {
            if (auto found = votes_.find(voteKey(bars, votedMode)); found != votes_.end())
                std::erase(found->second, vote);
        }
        if (limited >= 1) {
            const std::string chosen = voteKey(bars, limited);
            addVote(chosen, vote, true);
            std::vector<std::string>& list = votes_[chosen];
            // The newest vote stands at the end, so erasing from the front drops the oldest.
            while (list.size() > VOTES)
                list.erase(list.begin());
            if (list.size() >= MIN_VOTES) {
                // 3 - limited is the other mode: 1 gives 2 and 2 gives 1. A mode with enough votes
                // clears its rival's, so the rival must gather MIN_VOTES anew to become the
                // default.
                if (auto other = votes_.find(voteKey(bars, 3 - limited)); other != votes_.end())
                    other->second.clear();
            }
        }
    } else if (limited >= 1) {
        putEntry(key, limited);
    }
    trim();
    // Saved after trim, so that the text matches what memory holds.
    if (persist_) persist_(serialize());
}

std::string FitModeStore::liveKey(int64_t number, std::string_view name) {
    return "l:" + std::to_string(number) + ":" + std::string(name);
}

std::string FitModeStore::filmKey(std::string_view id) {
    return "f:" + std::string(id);
}

std::string FitModeStore::seriesKey(std::string_view id) {
    return "s:" + std::string(id);
}

void FitModeStore::putEntry(const std::string& key, int mode) {
    // Removing first moves a rewritten key to the end, where it counts as newest and is listed
    // once.
    removeEntry(key);
    entryKeys_.push_back(key);
    entries_[key] = mode;
}

void FitModeStore::removeEntry(const std::string& key) {
    if (entries_.erase(key) == 0) return;
    std::erase(entryKeys_, key);
}

void FitModeStore::addVote(const std::string& voteKey, const std::string& vote, bool moveToEnd) {
    auto found = votes_.find(voteKey);
    if (found == votes_.end()) {
        found = votes_.emplace(voteKey, std::vector<std::string>{}).first;
        voteKeys_.push_back(voteKey);
    }
    std::vector<std::string>& list = found->second;
    if (moveToEnd) std::erase(list, vote);
    // Without moveToEnd a vote already listed keeps its place, so loading keeps the stored order
    // and drops repeats.
    if (std::find(list.begin(), list.end(), vote) == list.end()) list.push_back(vote);
}

void FitModeStore::trim() {
    // Drops the entries written longest ago; a negative cap counts as 0 and empties the store.
    while (entries_.size() > static_cast<size_t>(std::max(cap_, 0)) && !entryKeys_.empty()) {
        entries_.erase(entryKeys_.front());
        entryKeys_.erase(entryKeys_.begin());
    }
}

std::string FitModeStore::serialize() const {
    std::string out;
    // Oldest first, so that loading the text rebuilds the same order for trim.
    for (const std::string& key : entryKeys_)
        out += "e\t" + std::to_string(entries_.at(key)) + "\t" + key + "\n";
    for (const std::string& key : voteKeys_) {
        // Undoes voteKey: "LETTERBOX:2" splits into "LETTERBOX" and "2", which become separate
        // fields. A key whose votes were all cleared writes no line.
        const size_t colon = key.find(':');
        const std::string name = key.substr(0, colon);
        const std::string mode = colon == std::string::npos ? std::string() : key.substr(colon + 1);
        for (const std::string& vote : votes_.at(key))
            out += "v\t" + name + "\t" + mode + "\t" + vote + "\n";
    }
    return out;
}

} // namespace ondrel
