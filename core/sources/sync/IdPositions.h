#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

// The position of each id in a list of stored (id, hash) pairs. Open addressing over one
// array of positions: building it allocates once instead of once per id, and a lookup
// reads a slot or two and compares the id once. The list must outlive the index.
class IdPositions {
public:
    static constexpr size_t npos = SIZE_MAX;
    // Which position an id listed twice keeps.
    enum class Repeated { first, last };

    IdPositions(const std::vector<std::pair<std::string, int64_t>>& pairs, Repeated repeated);

    // The position of the id, npos when it is not listed.
    size_t find(std::string_view id) const;
    // False when some id is listed more than once.
    bool unique() const { return unique_; }

private:
    const std::vector<std::pair<std::string, int64_t>>& pairs_;
    std::vector<uint32_t> slots_; // position + 1; 0 for an empty slot
    size_t mask_ = 0;
    bool unique_ = true;
};

} // namespace ondrel
