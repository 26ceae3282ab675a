#include "app/look/LogoLoader.h"

#include "app/look/LogoFetch.h"
#include "core/net/Http.h"

#include <QPointer>

namespace ondrel {

LogoLoader::LogoLoader(LogoFetch& fetch, QObject* parent)
    : QObject(parent)
    , fetch_(fetch) {}

void LogoLoader::load(const QString& url, const DrawnSize& drawn) {
    // A view handed another address never shows the old picture while the new one loads.
    if (url != url_) setImage(QImage());
    url_ = url;
    // Only http and https are fetched; anything else counts as no address.
    if (url.isEmpty() || !net::isHttpUrl(url.toStdString())) {
        setImage(QImage());
        return;
    }
    if (const std::optional<QImage> cached = fetch_.cached(url, drawn)) {
        setImage(*cached);
        return;
    }
    fetch_.fetch(url, drawn, [loader = QPointer<LogoLoader>(this), url](const QImage& image) {
        // An answer for an address the view has left behind is not shown.
        if (loader && loader->url_ == url) loader->setImage(image);
    });
}

void LogoLoader::setImage(const QImage& image) {
    if (image.isNull() && image_.isNull()) return;
    image_ = image;
    emit imageChanged();
}

} // namespace ondrel
