#pragma once

#include "core/engine/BarType.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ondrel {

// Remembers the fit mode chosen per piece of content and kind of black bars, and learns a
// default mode per kind of bars from those choices. The owner keeps the serialized text that
// `persist` receives after every choice and hands it back at the next creation.
class FitModeStore {
public:
    static constexpr int DEFAULT_CAP = 500;
    // Votes a mode needs before it becomes the learned default of its kind of bars.
    static constexpr size_t MIN_VOTES = 2;
    // The most votes kept per vote key.
    static constexpr size_t VOTES = 20;
    static constexpr std::array<std::string_view, 3> NAMES{"NONE", "LETTERBOX", "PILLARBOX"};

    using Persist = std::function<void(const std::string& text)>;

    // Reads the stored text (absent: none), skipping lines it cannot read; never persists.
    FitModeStore(int cap, const std::optional<std::string>& text, Persist persist);

    size_t size() const { return entries_.size(); }
    // Answers 0, 1 or 2: the content's own choice, else the learned default of its bars.
    std::optional<int> modeFor(const std::optional<std::string>& contentKey, BarType bars) const;
    std::optional<int> learnedDefault(BarType bars) const;
    // Records a choice (limited to 0...2) and persists the store.
    void choose(const std::optional<std::string>& contentKey, BarType bars, int64_t mode);

    static std::string liveKey(int64_t number, std::string_view name);
    static std::string filmKey(std::string_view id);
    static std::string seriesKey(std::string_view id);

private:
    static std::string entryKey(std::string_view contentKey, BarType bars);
    static std::string voteKey(BarType bars, int mode);

    void putEntry(const std::string& key, int mode);
    void removeEntry(const std::string& key);
    void addVote(const std::string& voteKey, const std::string& vote, bool moveToEnd);
    void trim();
    std::string serialize() const;

    int cap_;
    Persist persist_;
    std::vector<std::string> entryKeys_; // oldest first
    std::unordered_map<std::string, int> entries_;
    std::vector<std::string> voteKeys_; // in the order first created
    std::unordered_map<std::string, std::vector<std::string>> votes_;
};

} // namespace ondrel
