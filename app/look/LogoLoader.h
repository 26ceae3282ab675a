#pragma once

#include "app/look/LogoCache.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace ondrel {

class LogoFetch;

// The image of one view: loaded by URL through the shared fetch, published on the main
// thread. A load with no valid address clears it, and so does a load of another address while
// it loads; a failed load leaves it as it was.
class LogoLoader final : public QObject {
    Q_OBJECT

public:
    explicit LogoLoader(LogoFetch& fetch, QObject* parent = nullptr);

    // Null while none is loaded.
    const QImage& image() const { return image_; }
    // Main thread. A cached image shows at once; an answer that comes after the loader has
    // gone still fills the cache.
    void load(const QString& url) { load(url, DrawnSize{}); }
    // Decoded no larger than the view draws it.
    void load(const QString& url, const DrawnSize& drawn);

signals:
    void imageChanged();

private:
    void setImage(const QImage& image);

    LogoFetch& fetch_;
    QImage image_;
    QString url_;
};

} // namespace ondrel
