/*
 * Merges a re-ordered visible part back into a full saved order. It first builds the complete list
 * of existing keys, then refills the slots of the visible ones, and removes repeats last.
 */
#include "core/lists/order/ManageOrder.h"

#include <unordered_set>

namespace ondrel::ManageOrder {

std::vector<std::string> splice(const std::vector<std::string>& saved,
                                const std::vector<std::string>& allKeys,
                                const std::vector<std::string>& visibleNew) {
    const std::unordered_set<std::string> existing(allKeys.begin(), allKeys.end());
    std::vector<std::string> merged;
    std::unordered_set<std::string> inMerged;
    for (const std::string& k : saved) {
        if (!existing.count(k)) continue;
        merged.push_back(k); // repeats stay until the last step
        inMerged.insert(k);
    }
    for (const std::string& k : allKeys) {
        // The insert both tests and records the key, so unsaved keys join once each, in the order
        // of allKeys.
        if (inMerged.insert(k).second) merged.push_back(k);
    }

    const std::unordered_set<std::string> visible(visibleNew.begin(), visibleNew.end());
    std::vector<std::string> filled;
    filled.reserve(merged.size() + visibleNew.size());
    size_t next = 0;
    // With merged A, B, C, D and the new visible order D, B, the slots of B and D are refilled and
    // the result is A, D, C, B.
    for (std::string& k : merged) {
        if (!visible.count(k)) {
            filled.push_back(std::move(k));
        } else if (next < visibleNew.size()) {
            filled.push_back(visibleNew[next++]);
        }
    }
    // Visible keys that found no slot, such as one not in allKeys, go to the end.
    for (; next < visibleNew.size(); ++next)
        filled.push_back(visibleNew[next]);

    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (std::string& k : filled) {
        if (seen.insert(k).second) out.push_back(std::move(k));
    }
    return out;
}

} // namespace ondrel::ManageOrder
