#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A user's own order of groups, categories or channels, kept as a list of keys.
namespace ondrel::ManageOrder {

// The items re-ordered by a saved key order: items whose key is saved come first, in saved
// order (the first occurrence of a key counts), the rest follow in input order. Several
// items may share a key; they keep their input order. An empty order changes nothing.
template <typename T, typename KeyOf>
std::vector<T> apply(std::vector<T> items, KeyOf&& key, const std::vector<std::string>& order) {
    if (order.empty()) return items;
    std::unordered_map<std::string, int64_t> rank;
    rank.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        rank.emplace(order[i], static_cast<int64_t>(i));
    std::vector<std::pair<int64_t, size_t>> ranked;
    ranked.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto it = rank.find(std::string(key(items[i])));
        ranked.emplace_back(it == rank.end() ? std::numeric_limits<int64_t>::max() : it->second, i);
    }
    // Pairs compare by rank, then by input position: a stable order.
    std::sort(ranked.begin(), ranked.end());
    std::vector<T> out;
    out.reserve(items.size());
    for (const auto& r : ranked)
        out.push_back(std::move(items[r.second]));
    return out;
}

// The list with the element at `from` moved so that it ends up at `to`; unchanged when either
// position lies outside the list or the two are equal.
template <typename T>
std::vector<T> move(std::vector<T> list, std::ptrdiff_t from, std::ptrdiff_t to) {
    const auto n = static_cast<std::ptrdiff_t>(list.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return list;
    T moved = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    return list;
}

// The full order to save after the visible part was re-ordered: hidden entries keep their
// slots, visible ones take the visible slots in their new order, keys that no longer exist
// are dropped and new ones join after the kept keys.
std::vector<std::string> splice(const std::vector<std::string>& saved,
                                const std::vector<std::string>& allKeys,
                                const std::vector<std::string>& visibleNew);

} // namespace ondrel::ManageOrder
