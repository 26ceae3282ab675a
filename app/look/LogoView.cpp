/*
 * Connects a Qt Quick item to the picture it owns: property writes, size changes and paint calls
 * are passed on to that picture, which does the loading and drawing.
 */
#include "app/look/LogoView.h"

namespace ondrel {

LogoView::LogoView(QQuickItem* parent)
    : QQuickItem(parent)
    , picture_(*this, [this] { emit loadedChanged(); }) {
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents, true);
}

LogoView::~LogoView() = default;

void LogoView::setUrl(const QString& url) {
    if (url == picture_.url()) return;
    // Handed over before the signal, so that handlers run after the change.
    picture_.setUrl(url);
    emit urlChanged();
}

void LogoView::setFill(bool fill) {
    if (fill == picture_.fill()) return;
    picture_.setFill(fill);
    emit fillChanged();
}

bool LogoView::loaded() const {
    return picture_.loaded();
}

void LogoView::componentComplete() {
    QQuickItem::componentComplete();
    picture_.comeOnScreen();
}

void LogoView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Before completion this is skipped, since componentComplete() makes the call itself; a null
    // window means the item left its scene.
    if (change == ItemSceneChange && value.window && isComponentComplete()) picture_.comeOnScreen();
}

void LogoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    picture_.setArea(QRectF(QPointF(0, 0), newGeometry.size()));
}

QSGNode* LogoView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    return picture_.updateNode(old);
}

} // namespace ondrel
