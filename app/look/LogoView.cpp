#include "app/look/LogoView.h"

#include "app/look/LogoFetch.h"
#include "app/look/LogoLoader.h"

#include <QQmlContext>
#include <QQuickWindow>
#include <QSGImageNode>

namespace ondrel {

LogoView::LogoView(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

LogoView::~LogoView() = default;

void LogoView::setUrl(const QString& url) {
    if (url == url_) return;
    url_ = url;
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
    loader_->load(url_);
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
    if (fill_) {
        // The centred part of the picture with the item's shape, so nothing is drawn outside.
        const QSizeF part = size().scaled(QSizeF(image.size()), Qt::KeepAspectRatio);
        node->setSourceRect(QRectF((image.width() - part.width()) / 2, (image.height() - part.height()) / 2,
                                   part.width(), part.height()));
        node->setRect(QRectF(QPointF(0, 0), size()));
    } else {
        const QSizeF fitted = QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatio);
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
        node->setRect(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                             fitted.height()));
    }
    node->setFiltering(QSGTexture::Linear);
    return node;
}

} // namespace ondrel
