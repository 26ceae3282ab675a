#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The picture quality a copy's name promises, from plain SD to UHD, for ordering copies by it.
namespace ondrel::CopyWeight {

inline constexpr int sd = 0;
inline constexpr int hd = 1;
inline constexpr int fhd = 2;
inline constexpr int hevc = 3;
inline constexpr int uhd = 4;

// The name lower-cased as the word tests read it.
std::string lowered(std::string_view name);
// The word stands alone: no lower-case letter, digit or "_" right before or after it.
bool hasWord(std::string_view lowered, std::string_view word);
bool isUhd(std::string_view lowered);
bool isHevc(std::string_view lowered);
// 0 for full HD, 1 for HD, 3 for SD, 2 for a name without a resolution tag.
int resolutionRank(std::string_view lowered);

// A name without any tag weighs as full HD.
int of(std::string_view name);
// A measured picture taller than 1088 lines is UHD whatever the name says.
int current(std::string_view name, int measuredHeight);

// The items of lower weight than `current`, the next lower quality first.
template <class T>
std::vector<T> lighter(const std::vector<T>& items, int current,
                       const std::function<std::string(const T&)>& name) {
    std::vector<std::pair<int, size_t>> kept; // weight, position
    for (size_t i = 0; i < items.size(); ++i)
        if (const int w = of(name(items[i])); w < current) kept.emplace_back(w, i);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<T> out;
    out.reserve(kept.size());
    for (const auto& [weight, i] : kept)
        out.push_back(items[i]);
    return out;
}

// The items to try after a copy failed: none that shares its heavy format (HEVC, UHD), the
// lighter resolutions first, then the numbers closest to the failed one.
template <class T>
std::vector<T> formatOrder(std::string_view failedName, int64_t failedNum, const std::vector<T>& items,
                           const std::function<std::string(const T&)>& name,
                           const std::function<int64_t(const T&)>& num) {
    const std::string failed = lowered(failedName);
    const bool failedHevc = isHevc(failed);
    const bool failedUhd = isUhd(failed);
    struct Ranked {
        int rank;
        int64_t distance;
        size_t i;
    };
    std::vector<Ranked> kept;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string n = lowered(name(items[i]));
        if ((failedHevc && isHevc(n)) || (failedUhd && isUhd(n))) continue;
        kept.push_back({resolutionRank(n), std::llabs(num(items[i]) - failedNum), i});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Ranked& a, const Ranked& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.distance < b.distance;
    });
    std::vector<T> out;
    out.reserve(kept.size());
    for (const Ranked& r : kept)
        out.push_back(items[r.i]);
    return out;
}

} // namespace ondrel::CopyWeight
