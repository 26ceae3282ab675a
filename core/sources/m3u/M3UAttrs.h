#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

// The attributes of one "#EXTINF" line: lower-cased key to value, the first occurrence of a
// key winning. Lines carry a handful of attributes, so a flat list beats a hash map. Values
// refer into the text they were read from, which must outlive the map.
class M3UAttrs {
public:
    M3UAttrs() = default;
    M3UAttrs(std::initializer_list<std::pair<std::string, std::string_view>> entries) {
        for (const auto& [key, value] : entries)
            add(key, value);
    }

    // Keeps the first value of a key.
    void add(std::string key, std::string_view value) {
        if (!find(key)) entries_.emplace_back(std::move(key), value);
    }
    // add for a key known to be absent.
    void addNew(std::string key, std::string_view value) { entries_.emplace_back(std::move(key), value); }
    const std::string_view* find(std::string_view key) const {
        for (const auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const M3UAttrs&, const M3UAttrs&) = default;

private:
    std::vector<std::pair<std::string, std::string_view>> entries_;
};

} // namespace ondrel
