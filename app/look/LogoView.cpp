#include "app/look/LogoView.h"

#include "app/look/LogoFetch.h"
#include "app/look/LogoLoader.h"

#include <QQmlContext>
#include <QQuickWindow>
#include <QSGImageNode>
#include <cmath>

namespace ondrel {

LogoView::LogoView(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

LogoView::~LogoView() = default;

void LogoView::setUrl(const QString& url) {
    if (url == url_) return;
    url_ = url;
    if (loader_ && window()) load();
    emit urlChanged();
}

void LogoView::setFill(bool fill) {
    if (fill == fill_) return;
    fill_ = fill;
    update();
    emit fillChanged();
}

bool LogoView::loaded() const {
    return loader_ && !loader_->image().isNull();
}

void LogoView::componentComplete() {
    QQuickItem::componentComplete();
    if (window()) comeOnScreen();
}

void LogoView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window && isComponentComplete()) comeOnScreen();
}

void LogoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (loadWaits_ && !drawnPixels().isEmpty()) load();
}

void LogoView::comeOnScreen() {
    if (!loader_) {
        const QQmlContext* context = qmlContext(this);
        auto* fetch = context ? qobject_cast<LogoFetch*>(
                                    context->contextProperty(QStringLiteral("logos")).value<QObject*>())
                              : nullptr;
        if (!fetch) return;
        loader_ = std::make_unique<LogoLoader>(*fetch);
        connect(loader_.get(), &LogoLoader::imageChanged, this, [this] {
            imageChanged_ = true;
            update();
            emit loadedChanged();
        });
    }
    load();
}

void LogoView::load() {
    const QSize pixels = drawnPixels();
    // With no size yet the decode size is unknown; an empty address clears at once.
    loadWaits_ = pixels.isEmpty() && !url_.isEmpty();
    if (loadWaits_) return;
    loader_->load(url_, DrawnSize{pixels, fill_});
}

QSize LogoView::drawnPixels() const {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

QSGNode* LogoView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const QImage image = loader_ ? loader_->image() : QImage();
    if (image.isNull() || width() <= 0 || height() <= 0) {
        delete old;
        imageChanged_ = false;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        imageChanged_ = true;
    }
    if (imageChanged_) {
        node->setTexture(window()->createTextureFromImage(image));
        imageChanged_ = false;
    }
    const QSize pixels = drawnPixels();
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSize picture = image.size();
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
        node->setRect(QRectF(QPointF(0, 0), QSizeF(pixels) / ratio));
    } else if (fill_) {
        // The centred part of the picture with the item's shape, so nothing is drawn outside.
        const QSizeF part = size().scaled(QSizeF(image.size()), Qt::KeepAspectRatio);
        node->setSourceRect(QRectF((image.width() - part.width()) / 2, (image.height() - part.height()) / 2,
                                   part.width(), part.height()));
        node->setRect(QRectF(QPointF(0, 0), size()));
    } else if (exact) {
        // Decoded to fit this size: centred, pixel for pixel.
        const QSizeF drawn = QSizeF(picture) / ratio;
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(picture)));
        node->setRect(QRectF(
            QPointF(std::round((width() - drawn.width()) / 2), std::round((height() - drawn.height()) / 2)),
            drawn));
    } else {
        const QSizeF fitted = QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatio);
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
        node->setRect(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                             fitted.height()));
    }
    // Pixel for pixel needs no filter, and a filtered copy at a fractional place costs more.
    node->setFiltering(exact ? QSGTexture::Nearest : QSGTexture::Linear);
    return node;
}

} // namespace ondrel
