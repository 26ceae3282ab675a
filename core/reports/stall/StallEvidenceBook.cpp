/*
 * Keeps a bounded list of stall records and answers questions about a recent time window on one
 * network. add() drops from the front once the list is too long, and both queries filter through
 * inWindow(), so they agree on which records count.
 */
#include "core/reports/stall/StallEvidenceBook.h"

#include "core/base/Saturating.h"

#include <algorithm>

namespace ondrel {

StallEvidenceBook::StallEvidenceBook(int max)
    : max_(std::max(0, max)) {}

void StallEvidenceBook::add(StallEvidence e) {
    items_.push_back(std::move(e));
    if (items_.size() > static_cast<size_t>(max_))
        items_.erase(items_.begin(), items_.end() - static_cast<std::ptrdiff_t>(max_));
}

void StallEvidenceBook::clear() {
    items_.clear();
}

bool StallEvidenceBook::inWindow(const StallEvidence& e, const std::string& networkKey, int64_t nowMs,
                                 int64_t windowMs) const {
    const int64_t age = saturatingSub(nowMs, e.atMs);
    // A negative age means the record lies after nowMs, for instance when the clock was set back.
    return e.networkKey == networkKey && age >= 0 && age <= windowMs;
}

std::vector<double> StallEvidenceBook::deliveryRatios(const std::string& networkKey, int64_t nowMs,
                                                      int64_t windowMs) const {
    std::vector<double> out;
    for (const StallEvidence& e : items_)
        if (e.deliveryRatio && inWindow(e, networkKey, nowMs, windowMs)) out.push_back(*e.deliveryRatio);
    return out;
}

std::optional<StallEvidence> StallEvidenceBook::best(const std::string& networkKey, int64_t nowMs,
                                                     int64_t windowMs) const {
    std::vector<const StallEvidence*> window;
    for (const StallEvidence& e : items_)
        if (inWindow(e, networkKey, nowMs, windowMs)) window.push_back(&e);
    if (window.empty()) return std::nullopt;
    // Records need not have been added in time order. For equal times the one added first stays
    // ahead.
    std::stable_sort(window.begin(), window.end(),
                     [](const StallEvidence* a, const StallEvidence* b) { return a->atMs > b->atMs; });
    for (const StallEvidence* e : window)
        if (e->gateway && e->gateway->known) return *e;
    return *window.front();
}

} // namespace ondrel
