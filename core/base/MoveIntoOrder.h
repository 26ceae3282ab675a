#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace ondrel {

// Puts `items` in a new order, where from[k] is the index of the item that belongs at k (a
// permutation of the indexes). Each item is moved once along the cycles of the order, with no
// second list beside them.
template <class T>
void moveIntoOrder(std::vector<T>& items, std::vector<uint32_t> from) {
    constexpr uint32_t placed = std::numeric_limits<uint32_t>::max();
    for (size_t start = 0; start < from.size(); ++start) {
        if (from[start] == placed) continue;
        if (from[start] == start) {
            from[start] = placed;
            continue;
        }
        T held = std::move(items[start]);
        size_t at = start;
        for (;;) {
            const size_t next = std::exchange(from[at], placed);
            if (next == start) {
                items[at] = std::move(held);
                break;
            }
            items[at] = std::move(items[next]);
            at = next;
        }
    }
}

} // namespace ondrel
