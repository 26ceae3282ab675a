#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace ondrel {

// Decoded images by URL within a memory budget; the least recently used go first when it is
// exceeded, and an image larger than the whole budget is not kept. Safe from any thread.
class LogoCache {
public:
    explicit LogoCache(size_t budgetBytes)
        : budget_(budgetBytes) {}

    std::optional<QImage> find(const QString& url);
    void insert(const QString& url, const QImage& image);
    size_t bytes() const;
    void clear();

private:
    using Entry = std::pair<QString, QImage>;

    const size_t budget_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_; // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
};

} // namespace ondrel
