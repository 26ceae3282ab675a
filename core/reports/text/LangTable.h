#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace ondrel {

// The languages of every health text, in the order the tables list them.
inline constexpr std::array<std::string_view, 16> HEALTH_LANGS{
    "de", "en", "tr", "fr", "sr", "hr", "bg", "ru", "uk", "pl", "sk", "ro", "hu", "sq", "ar", "fa"};

// One record per language code, looked up exactly; a code without a record (or none at all)
// gets the fallback language's record. Built once and never changed, so any thread may read.
template <class Record>
class LangTable {
public:
    LangTable(std::string_view fallback, std::initializer_list<std::pair<std::string_view, Record>> records)
        : fallback_(fallback) {
        for (const auto& [code, record] : records)
            records_.emplace(std::string(code), record);
    }

    LangTable(std::string_view fallback, std::map<std::string, Record, std::less<>> records)
        : fallback_(fallback)
        , records_(std::move(records)) {}

    const Record& of(std::optional<std::string_view> lang) const {
        if (const Record* found = find(lang.value_or(""))) return *found;
        return records_.at(fallback_);
    }

    const Record* find(std::string_view code) const {
        const auto it = records_.find(code);
        return it == records_.end() ? nullptr : &it->second;
    }

    std::set<std::string> codes() const {
        std::set<std::string> all;
        for (const auto& entry : records_)
            all.insert(entry.first);
        return all;
    }

    size_t size() const { return records_.size(); }

private:
    std::string fallback_;
    std::map<std::string, Record, std::less<>> records_;
};

} // namespace ondrel
