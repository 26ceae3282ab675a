#include "app/look/LogoFetch.h"

#include <QBuffer>
#include <QImageReader>
#include <QMetaObject>
#include <QTimer>
#include <exception>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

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

std::optional<QByteArray> LogoFetch::rasterFormat(const QByteArray& body) {
    static const QList<QByteArray> supported = QImageReader::supportedImageFormats();
    const auto startsWith = [&](std::string_view magic, qsizetype at = 0) {
        return body.size() >= at + static_cast<qsizetype>(magic.size()) &&
               std::string_view(body.constData() + at, magic.size()) == magic;
    };
    QByteArray format;
    if (startsWith("\x89PNG\r\n\x1a\n"))
        format = "png";
    else if (startsWith("\xff\xd8\xff"))
        format = "jpeg";
    else if (startsWith("GIF87a") || startsWith("GIF89a"))
        format = "gif";
    else if (startsWith("RIFF") && startsWith("WEBP", 8))
        format = "webp";
    if (format.isEmpty() || !supported.contains(format)) return std::nullopt;
    return format;
}

namespace {

// Fetching and decoding pictures gives way to the window's thread on a busy machine, so that a
// scroll loses less of its frame to the posters it starts: each worker lowers its own priority
// (Linux keeps a niceness per thread) the first time it takes a picture.
void giveWayToTheWindow() {
    thread_local const bool lowered = [] {
        return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10) == 0;
    }();
    (void)lowered;
}

// Of a picture in 32-bit ARGB.
bool everyPixelOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

} // namespace

std::optional<QImage> LogoFetch::decode(const QByteArray& body, int maxSide) {
    const std::optional<CachedPicture> picture = decode(body, maxSide, DrawnSize{});
    if (!picture) return std::nullopt;
    return picture->image;
}

std::optional<CachedPicture> LogoFetch::decode(const QByteArray& body, int maxSide, const DrawnSize& drawn) {
    // Raster formats only, told by their first bytes: a vector picture may take minutes of
    // drawing whatever its size on the wire, so it counts as no logo.
    const std::optional<QByteArray> format = rasterFormat(body);
    if (!format) return std::nullopt;
    QByteArray bytes = body;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer, *format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) return std::nullopt;
    // A format that tells its size only by decoding is held to the same bound in memory.
    reader.setAllocationLimit(static_cast<int>((int64_t{maxSide} * maxSide * 4) >> 20));
    // A reader that decodes at a smaller size (JPEG) does so; the others are scaled after.
    if (size.isValid() && drawn.decodedOf(size) != size && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(drawn.decodedOf(size));
    QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide) return std::nullopt;
    const QSize natural = size.isValid() ? size : image.size();
    if (const QSize target = drawn.decodedOf(natural); image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The format the renderer draws, so no view converts it again; a picture stored with an alpha
    // channel that it never uses is drawn as the opaque one it is, without blending.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.format() == QImage::Format_ARGB32_Premultiplied && everyPixelOpaque(image))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return CachedPicture{std::move(image), natural};
}

std::optional<QImage> LogoFetch::cached(const QString& url) {
    const std::optional<CachedPicture> picture = cache_.find(url);
    if (!picture) return std::nullopt;
    return picture->image;
}

std::optional<QImage> LogoFetch::cached(const QString& url, const DrawnSize& drawn) {
    const std::optional<CachedPicture> picture = cache_.find(url);
    if (!picture || !picture->serves(drawn)) return std::nullopt;
    return picture->image;
}

void LogoFetch::fetch(const QString& url, const DrawnSize& drawn, std::function<void(const QImage&)> done) {
    std::vector<Waiter>& waiters = waiting_[url];
    const bool first = waiters.empty();
    waiters.push_back(Waiter{drawn, std::move(done)});
    if (!first) return;

    handOver([this, url, drawn] {
        giveWayToTheWindow();
        std::optional<CachedPicture> picture;
        try {
            net::HttpRequest request;
            request.url = url.toStdString();
            request.requireSuccess = false;
            // A server that drips its answer must not hold a worker the other logos wait for.
            request.resourceTimeoutSec = 60;
            request.cancel = cancel_;
            const net::HttpResponse response = http_.fetch(request);
            // After the quit nothing more is decoded: the quit waits for no picture.
            if (!cancel_->cancelled())
                picture = decode(QByteArray::fromStdString(response.body), limits_.maxSide, drawn);
        } catch (const std::exception&) {
            // A failed request leaves the views as they were; the next view asks again.
        }
        if (picture) cache_.insert(url, *picture);
        QMetaObject::invokeMethod(
            this, [this, url, picture] { finish(url, picture); }, Qt::QueuedConnection);
    });
}

void LogoFetch::handOver(std::function<void()> work) {
    handOff_.push_back(std::move(work));
    handOverWaiting();
}

void LogoFetch::handOverWaiting() {
    while (!handOff_.empty() && workers_.trySubmit(handOff_.front()))
        handOff_.pop_front();
    if (handOff_.empty() || handOffScheduled_) return;
    handOffScheduled_ = true;
    QTimer::singleShot(1, this, [this] {
        handOffScheduled_ = false;
        handOverWaiting();
    });
}

void LogoFetch::finish(const QString& url, const std::optional<CachedPicture>& picture) {
    std::vector<Waiter> waiters = waiting_.take(url);
    if (picture) {
        for (Waiter& waiter : waiters) {
            if (picture->serves(waiter.drawn))
                waiter.done(picture->image);
            else
                fetch(url, waiter.drawn, std::move(waiter.done));
        }
    }
    emit settled(url, picture.has_value());
}

} // namespace ondrel
