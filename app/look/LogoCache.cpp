#include "app/look/LogoCache.h"

namespace ondrel {
namespace {

size_t costOf(const QImage& image) {
    return static_cast<size_t>(image.sizeInBytes());
}

} // namespace

std::optional<QImage> LogoCache::find(const QString& url) {
    std::lock_guard lock(mutex_);
    const auto found = index_.find(url);
    if (found == index_.end()) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, found.value());
    return found.value()->second;
}

void LogoCache::insert(const QString& url, const QImage& image) {
    const size_t cost = costOf(image);
    std::lock_guard lock(mutex_);
    if (const auto found = index_.find(url); found != index_.end()) {
        bytes_ -= costOf(found.value()->second);
        entries_.erase(found.value());
        index_.erase(found);
    }
    if (cost > budget_) return;
    entries_.emplace_front(url, image);
    index_.insert(url, entries_.begin());
    bytes_ += cost;
    while (bytes_ > budget_) {
        const Entry& oldest = entries_.back();
        bytes_ -= costOf(oldest.second);
        index_.remove(oldest.first);
        entries_.pop_back();
    }
}

size_t LogoCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void LogoCache::clear() {
    std::lock_guard lock(mutex_);
    index_.clear();
    entries_.clear();
    bytes_ = 0;
}

} // namespace ondrel
