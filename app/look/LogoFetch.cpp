#include "app/look/LogoFetch.h"

#include <QBuffer>
#include <QImageReader>
#include <QMetaObject>
#include <exception>

namespace ondrel {

LogoFetch::LogoFetch(QObject* parent)
    : LogoFetch(Limits{}, parent) {}

LogoFetch::LogoFetch(Limits limits, QObject* parent)
    : QObject(parent)
    , limits_(limits)
    , cache_(limits.cacheBytes) {
    http_.limits.memoryBytes = limits_.bodyBytes;
}

LogoFetch::~LogoFetch() {
    cancel_->cancel();
}

std::optional<QImage> LogoFetch::decode(const QByteArray& body, int maxSide) {
    QByteArray bytes = body;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) return std::nullopt;
    // A format that tells its size only by decoding is held to the same bound in memory.
    reader.setAllocationLimit(static_cast<int>((int64_t{maxSide} * maxSide * 4) >> 20));
    QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide) return std::nullopt;
    return image;
}

void LogoFetch::fetch(const QString& url, std::function<void(const QImage&)> done) {
    std::vector<std::function<void(const QImage&)>>& waiters = waiting_[url];
    const bool first = waiters.empty();
    waiters.push_back(std::move(done));
    if (!first) return;

    workers_.submit([this, url] {
        std::optional<QImage> image;
        try {
            net::HttpRequest request;
            request.url = url.toStdString();
            request.requireSuccess = false;
            // A server that drips its answer must not hold a worker the other logos wait for.
            request.resourceTimeoutSec = 60;
            request.cancel = cancel_;
            const net::HttpResponse response = http_.fetch(request);
            image = decode(QByteArray::fromStdString(response.body), limits_.maxSide);
        } catch (const std::exception&) {
            // A failed request leaves the views as they were; the next view asks again.
        }
        if (image) cache_.insert(url, *image);
        QMetaObject::invokeMethod(
            this, [this, url, image] { finish(url, image); }, Qt::QueuedConnection);
    });
}

void LogoFetch::finish(const QString& url, const std::optional<QImage>& image) {
    const std::vector<std::function<void(const QImage&)>> waiters = waiting_.take(url);
    if (image) {
        for (const auto& done : waiters)
            done(*image);
    }
    emit settled(url, image.has_value());
}

} // namespace ondrel
