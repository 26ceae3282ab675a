#include "app/look/LogoLoader.h"

#include "core/net/Http.h"
#include "app/look/LogoFetch.h"

#include <QPointer>

namespace ondrel {

LogoLoader::LogoLoader(LogoFetch& fetch, QObject* parent)
    : QObject(parent)
    , fetch_(fetch) {}

void LogoLoader::load(const QString& url) {
    // Only http and https are fetched; anything else counts as no address.
    if (url.isEmpty() || !net::isHttpUrl(url.toStdString())) {
        setImage(QImage());
        return;
    }
    if (const std::optional<QImage> cached = fetch_.cached(url)) {
        setImage(*cached);
        return;
    }
    fetch_.fetch(url, [loader = QPointer<LogoLoader>(this)](const QImage& image) {
        if (loader) loader->setImage(image);
    });
}

void LogoLoader::setImage(const QImage& image) {
    if (image.isNull() && image_.isNull()) return;
    image_ = image;
    emit imageChanged();
}

} // namespace ondrel
