#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ondrel {

// The attributes of one "#EXTINF" line: lower-cased key to value, the first occurrence of a
// key winning. Lines carry a handful of attributes, so a flat list beats a hash map; a line
// with many more gets a key set beside the list, so reading it stays linear in its length.
// Values refer into the text they were read from, which must outlive the map.
class M3UAttrs {
public:
    M3UAttrs() = default;
    M3UAttrs(std::initializer_list<std::pair<std::string, std::string_view>> entries) {
        for (const auto& [key, value] : entries)
            add(key, value);
    }

    // Keeps the first value of a key.
    void add(std::string key, std::string_view value) {
        if (!contains(key)) addNew(std::move(key), value);
    }
    // add for a key known to be absent.
    void addNew(std::string key, std::string_view value) {
        if (entries_.size() == kFlatMost) {
            for (const auto& entry : entries_)
                keys_.insert(entry.first);
        }
        if (entries_.size() >= kFlatMost) keys_.insert(key);
        entries_.emplace_back(std::move(key), value);
    }
    bool contains(std::string_view key) const {
        if (entries_.size() > kFlatMost) return keys_.count(std::string(key)) > 0;
        return find(key) != nullptr;
    }
    // A scan of the list: callers look up a few fixed names per line.
    const std::string_view* find(std::string_view key) const {
        for (const auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void clear() {
        entries_.clear();
        keys_.clear();
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const M3UAttrs& a, const M3UAttrs& b) { return a.entries_ == b.entries_; }

private:
    static constexpr size_t kFlatMost = 16;

    std::vector<std::pair<std::string, std::string_view>> entries_;
    std::unordered_set<std::string> keys_; // every key, once the list is longer than kFlatMost
};

} // namespace ondrel
