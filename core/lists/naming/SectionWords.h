#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The section word that film and series category names often repeat in front ("Filme | Action",
// "Kino: Drama"), recognised by its lookup key and removed with the separators after it.
struct SectionWords {
    // Least number of names for a list-wide habit.
    static constexpr size_t minGroups = 5;

    // Keys of the section words.
    static const std::vector<std::string>& table();

    // The key that leads at least 60 % of the names, or none.
    static std::optional<std::string> detect(const std::vector<std::string>& names);
    // The name without the given leading word and its separators; unchanged when another word
    // leads or nothing with a letter or digit would remain.
    static std::string strip(std::string_view name, const std::optional<std::string>& word);
    static std::string stripAny(std::string_view name);
    // The detected word stripped from the entries that are groups.
    static std::vector<std::string> polish(const std::vector<std::string>& names,
                                           const std::function<bool(size_t)>& isGroup);
};

} // namespace ondrel
