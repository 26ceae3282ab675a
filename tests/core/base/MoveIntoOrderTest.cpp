#include "core/base/MoveIntoOrder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ondrel {
namespace {

// Move-only items: every item ends where the order puts it, none is lost or copied.
TEST(MoveIntoOrderTest, EveryItemEndsWhereTheOrderPutsIt) {
    const std::vector<std::vector<uint32_t>> orders = {
        {},                    // nothing to move
        {0, 1, 2, 3},          // already in order
        {1, 2, 3, 0},          // one cycle through all
        {1, 0, 3, 2, 4},       // two swaps and one in place
        {2, 0, 1, 5, 3, 4, 6}, // two cycles of three and one in place
        {6, 5, 4, 3, 2, 1, 0}, // reversed
    };
    for (const std::vector<uint32_t>& from : orders) {
        std::vector<std::unique_ptr<std::string>> items;
        for (size_t i = 0; i < from.size(); ++i)
            items.push_back(std::make_unique<std::string>("item" + std::to_string(i)));
        moveIntoOrder(items, from);
        ASSERT_EQ(items.size(), from.size());
        for (size_t k = 0; k < from.size(); ++k) {
            ASSERT_TRUE(items[k]) << "place " << k;
            EXPECT_EQ(*items[k], "item" + std::to_string(from[k])) << "place " << k;
        }
    }
}

} // namespace
} // namespace ondrel
