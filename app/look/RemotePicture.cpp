/*
 * Shows one fetched image inside part of an item. The setters only record what changed and ask the
 * owner to redraw; the loader itself is made the first time comeOnScreen() finds a window and the
 * shared fetch. When the loader reports an image, imageChanged_ carries that news to updateNode(),
 * which turns it into a texture and picks the rectangles to draw. A load needs an area with a
 * size, so one asked for too early waits until setArea() brings it.
 */
#include "app/look/RemotePicture.h"

#include "app/look/LogoFetch.h"
#include "app/look/LogoLoader.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <cmath>

namespace ondrel {

RemotePicture::RemotePicture(QQuickItem& owner, std::function<void()> changed)
    : owner_(owner)
    , changed_(std::move(changed)) {}

RemotePicture::~RemotePicture() = default;

void RemotePicture::setUrl(const QString& url) {
    if (url == url_) return;
    url_ = url;
    // Without a loader the address is only remembered, and comeOnScreen() loads it.
    if (loader_ && owner_.window()) load();
}

void RemotePicture::setFill(bool fill) {
    if (fill == fill_) return;
    fill_ = fill;
    owner_.update();
}

void RemotePicture::setArea(const QRectF& area) {
    if (area == area_) return;
    area_ = area;
    owner_.update();
    // Only a waiting load starts here. After a load has run, a new size just redraws the picture
    // already decoded, scaled if it no longer matches.
    if (loadWaits_ && !drawnPixels().isEmpty()) load();
}

bool RemotePicture::loaded() const {
    return loader_ && !loader_->image().isNull();
}

bool RemotePicture::opaque() const {
    return loaded() && !loader_->image().hasAlphaChannel();
}

void RemotePicture::comeOnScreen() {
    if (!owner_.window()) return;
    if (!loader_) {
        const QQmlContext* context = qmlContext(&owner_);
        auto* fetch = context ? qobject_cast<LogoFetch*>(
                                    context->contextProperty(QStringLiteral("logos")).value<QObject*>())
                              : nullptr;
        // With no loader made, the next call looks for the fetch again.
        if (!fetch) return;
        loader_ = std::make_unique<LogoLoader>(*fetch);
        // The loader is also the connection's context, so the callback, which holds a bare this,
        // ends with it.
        QObject::connect(loader_.get(), &LogoLoader::imageChanged, loader_.get(), [this] {
            imageChanged_ = true;
            owner_.update();
            changed_();
        });
    }
    load();
}

// Needs loader_: comeOnScreen() makes it, setUrl() tests for it, and setArea() gets here only
// through loadWaits_, which is set nowhere else.
void RemotePicture::load() {
    const QSize pixels = drawnPixels();
    // With no size yet the decode size is unknown; an empty address clears at once.
    loadWaits_ = pixels.isEmpty() && !url_.isEmpty();
    if (loadWaits_) return;
    loader_->load(url_, DrawnSize{pixels, fill_});
}

QSize RemotePicture::drawnPixels() const {
    // Device pixels: an area of 100 x 50 at a ratio of 1.5 gives 150 x 75.
    const qreal ratio = owner_.window() ? owner_.window()->effectiveDevicePixelRatio() : 1.0;
    return QSize(qRound(area_.width() * ratio), qRound(area_.height() * ratio));
}

QSGNode* RemotePicture::updateNode(QSGNode* old) {
    const QImage image = loader_ ? loader_->image() : QImage();
    if (image.isNull() || area_.isEmpty()) {
        // The old node must go before null is returned, and its texture goes with it. Clearing the
        // flag loses nothing, as a new node sets it again.
        delete old;
        imageChanged_ = false;
        return nullptr;
    }
    QQuickWindow& window = *owner_.window();
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window.createImageNode();
        node->setOwnsTexture(true);
        imageChanged_ = true;
    }
    if (imageChanged_) {
        node->setTexture(window.createTextureFromImage(image));
        imageChanged_ = false;
    }
    const QSize pixels = drawnPixels();
    const qreal ratio = window.effectiveDevicePixelRatio();
    const QSize picture = image.size();
    const QSizeF size = area_.size();
    const QPointF at = area_.topLeft();
    // For an area of 200 x 100 device pixels, a picture of 200 x 120 covers exactly and loses 10
    // rows at the top and bottom; one of 400 x 240 matches neither side and is scaled.
    const bool coversExactly = picture.width() >= pixels.width() && picture.height() >= pixels.height() &&
                               (picture.width() == pixels.width() || picture.height() == pixels.height());
    const bool fitsExactly = picture.width() <= pixels.width() && picture.height() <= pixels.height() &&
                             (picture.width() == pixels.width() || picture.height() == pixels.height());
    const bool exact = fill_ ? coversExactly : fitsExactly;
    if (fill_ && exact) {
        // Decoded for this size: the centred part, pixel for pixel.
        node->setSourceRect(
            QRectF(QPointF((picture.width() - pixels.width()) / 2, (picture.height() - pixels.height()) / 2),
                   QSizeF(pixels)));
        node->setRect(QRectF(at, QSizeF(pixels) / ratio));
    } else if (fill_) {
        // The centred part of the picture with the area's shape, so nothing is drawn outside.
        const QSizeF part = size.scaled(QSizeF(picture), Qt::KeepAspectRatio);
        // A 400 x 300 picture in a 100 x 50 area gives a part of 400 x 200, starting 50 rows down.
        node->setSourceRect(QRectF((picture.width() - part.width()) / 2,
                                   (picture.height() - part.height()) / 2, part.width(), part.height()));
        node->setRect(area_);
    } else if (exact) {
        // Decoded to fit this size: centred, pixel for pixel.
        const QSizeF drawn = QSizeF(picture) / ratio;
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(picture)));
        node->setRect(QRectF(at + QPointF(std::round((size.width() - drawn.width()) / 2),
                                          std::round((size.height() - drawn.height()) / 2)),
                             drawn));
    } else {
        // A 300 x 300 picture in a 100 x 50 area is drawn 50 x 50, 25 from the left.
        const QSizeF fitted = QSizeF(picture).scaled(size, Qt::KeepAspectRatio);
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(picture)));
        node->setRect(
            QRectF(at + QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
                   fitted));
    }
    // Pixel for pixel needs no filter, and a filtered copy at a fractional place costs more.
    node->setFiltering(exact ? QSGTexture::Nearest : QSGTexture::Linear);
    return node;
}

} // namespace ondrel
