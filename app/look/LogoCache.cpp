/*
 * Keeps decoded pictures in a list ordered by last use, with a hash from URL to list position, and
 * works out how large a decode a view needs. The list, the index and the byte count change
 * together under one mutex.
 */
#include "app/look/LogoCache.h"

namespace ondrel {
namespace {

size_t costOf(const CachedPicture& picture) {
    return static_cast<size_t>(picture.image.sizeInBytes());
}

} // namespace

QSize DrawnSize::decodedOf(const QSize& natural) const {
    if (pixels.isEmpty() || natural.isEmpty()) return natural;
    // For a 1000 by 500 picture and 200 by 200 pixels, cover gives 400 by 200 and fitting gives
    // 200 by 100.
    const QSize scaled = natural.scaled(pixels, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return scaled.width() >= natural.width() || scaled.height() >= natural.height() ? natural : scaled;
}

bool CachedPicture::serves(const DrawnSize& drawn) const {
    const QSize needed = drawn.decodedOf(natural);
    return whole() || (image.width() >= needed.width() && image.height() >= needed.height());
}

std::optional<CachedPicture> LogoCache::find(const QString& url) {
    std::lock_guard lock(mutex_);
    const auto found = index_.find(url);
    if (found == index_.end()) return std::nullopt;
    // Splicing moves the node without invalidating the iterator held in the index.
    entries_.splice(entries_.begin(), entries_, found.value());
    return found.value()->second;
}

void LogoCache::insert(const QString& url, const CachedPicture& picture) {
    const size_t cost = costOf(picture);
    std::lock_guard lock(mutex_);
    if (const auto found = index_.find(url); found != index_.end()) {
        bytes_ -= costOf(found.value()->second);
        entries_.erase(found.value());
        index_.erase(found);
    }
    // The old entry is already gone here, so a picture too large to keep still removes its
    // predecessor.
    if (cost > budget_) return;
    entries_.emplace_front(url, picture);
    index_.insert(url, entries_.begin());
    bytes_ += cost;
    while (bytes_ > budget_) {
        const Entry& oldest = entries_.back();
        bytes_ -= costOf(oldest.second);
        index_.remove(oldest.first);
        // Popped last, because `oldest` refers into this node.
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
