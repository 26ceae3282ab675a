#pragma once

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace ondrel {

// How a view draws a picture: its size in device pixels, covering it with what sticks out cut
// off or fitted inside it. An empty size asks for the whole picture.
struct DrawnSize {
    QSize pixels;
    bool cover = false;

    // The size to decode a picture of this natural size at: never larger than the picture.
    QSize decodedOf(const QSize& natural) const;
};

// A decoded picture with the size it has at its source: smaller than that when it was decoded
// for a view that draws it smaller.
struct CachedPicture {
    QImage image;
    QSize natural;

    bool whole() const { return image.size() == natural; }
    // Whether a view drawing it so needs no larger decode.
    bool serves(const DrawnSize& drawn) const;
};

// Decoded images by URL within a memory budget; the least recently used go first when it is
// exceeded, and an image larger than the whole budget is not kept. Safe from any thread.
class LogoCache {
public:
    explicit LogoCache(size_t budgetBytes)
        : budget_(budgetBytes) {}

    std::optional<CachedPicture> find(const QString& url);
    void insert(const QString& url, const CachedPicture& picture);
    void insert(const QString& url, const QImage& image) { insert(url, CachedPicture{image, image.size()}); }
    size_t bytes() const;
    void clear();

private:
    using Entry = std::pair<QString, CachedPicture>;

    const size_t budget_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_; // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
};

} // namespace ondrel
