#pragma once

#include "app/look/LogoCache.h"
#include "core/base/ResponseCaches.h"
#include "core/base/WorkerPool.h"
#include "core/net/Http.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ondrel {

// The one network access of the logos, posters and backdrops: images fetched with the core's
// HTTP client and decoded on workers, kept by URL in a cache within a memory budget. The
// answer's status is not looked at: any body that decodes as a raster image (PNG, JPEG, the
// first frame of a GIF, WebP where Qt reads it) counts; a vector picture counts as none. A
// body above the size limit, or an image larger than the side limit, is dropped before it is
// decoded.
class LogoFetch final : public QObject {
    Q_OBJECT

public:
    struct Limits {
        size_t bodyBytes = size_t{2} << 20;
        int maxSide = 4096;
        size_t cacheBytes = size_t{128} << 20;
    };

    explicit LogoFetch(QObject* parent = nullptr);
    explicit LogoFetch(Limits limits, QObject* parent = nullptr);
    // Stops the transfers still running and waits for the workers, which decode nothing more.
    ~LogoFetch() override;

    // The kept image of an address, whatever size it was decoded at.
    std::optional<QImage> cached(const QString& url);
    // The kept image when it is large enough for a view that draws it so.
    std::optional<QImage> cached(const QString& url, const DrawnSize& drawn);
    // Main thread. `done` runs later on the main thread with the image, and never when there
    // is none. Asks for an address that is being fetched share its one request; one that needs
    // a larger image than that request decoded asks again.
    void fetch(const QString& url, std::function<void(const QImage&)> done) {
        fetch(url, {}, std::move(done));
    }
    // The image decoded no larger than the view draws it, so a screenful of pictures stays small
    // and none is scaled down at each frame.
    void fetch(const QString& url, const DrawnSize& drawn, std::function<void(const QImage&)> done);

    // None for data that are no raster image, or an image with a side above `maxSide`.
    static std::optional<QImage> decode(const QByteArray& body, int maxSide);
    static std::optional<CachedPicture> decode(const QByteArray& body, int maxSide, const DrawnSize& drawn);
    // The reader format of a raster image by its first bytes, when Qt reads that format.
    static std::optional<QByteArray> rasterFormat(const QByteArray& body);

signals:
    // A request has ended, with an image or without one.
    void settled(const QString& url, bool image);

private:
    struct Waiter {
        DrawnSize drawn;
        std::function<void(const QImage&)> done;
    };

    void finish(const QString& url, const std::optional<CachedPicture>& picture);
    // Hands work to the workers without ever waiting for one: work the queue cannot take at
    // once waits here, in order, for a later turn of the event loop.
    void handOver(std::function<void()> work);
    void handOverWaiting();

    const Limits limits_;
    net::HttpClient http_;
    LogoCache cache_;
    // A clear of the caches empties the kept images too.
    ResponseCaches::Registration cacheRegistration_{[this] { cache_.clear(); }};
    std::shared_ptr<net::CancelToken> cancel_ = std::make_shared<net::CancelToken>();
    QHash<QString, std::vector<Waiter>> waiting_; // main thread
    std::deque<std::function<void()>> handOff_;   // main thread
    bool handOffScheduled_ = false;
    // Declared last so they stop first, while the client and the cache still exist.
    WorkerPool workers_{4};
};

} // namespace ondrel
