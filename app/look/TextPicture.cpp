/*
 * Gathers a label's look, measures it and shows its picture through an image node. Every setter
 * goes through change(), which calls relayout() to mark the picture stale and measure again;
 * updatePaintNode() later makes the texture from it.
 */
#include "app/look/TextPicture.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <cmath>

namespace ondrel {

TextPicture::TextPicture(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

// An equal value stops here, so a binding that writes the same look again costs no layout, texture
// or signal.
template <class Value>
void TextPicture::change(Value& field, const Value& value) {
    if (field == value) return;
    field = value;
    relayout();
    emit lookChanged();
}

void TextPicture::setText(const QString& text) {
    change(label_.text, text);
}
void TextPicture::setColor(const QColor& color) {
    change(label_.color, color);
}
void TextPicture::setPixelSize(int pixelSize) {
    change(label_.pixelSize, pixelSize);
}
void TextPicture::setWeight(int weight) {
    change(label_.weight, weight);
}
void TextPicture::setBackground(const QColor& background) {
    change(label_.background, background);
}
void TextPicture::setBorderColor(const QColor& borderColor) {
    change(label_.borderColor, borderColor);
}
void TextPicture::setRadius(qreal radius) {
    change(label_.radius, radius);
}
void TextPicture::setPaddingX(qreal padding) {
    change(label_.paddingX, padding);
}
void TextPicture::setPaddingY(qreal padding) {
    change(label_.paddingY, padding);
}

void TextPicture::componentComplete() {
    QQuickItem::componentComplete();
    relayout();
}

void TextPicture::relayout() {
    // Set even when the size stays the same: a new colour reaches the screen only through this
    // flag and update().
    pictureChanged_ = true;
    update();
    // Settings made while the item is built wait for the last one.
    if (!isComponentComplete()) return;
    const QSizeF size = labelSize(label_);
    setImplicitSize(size.width(), size.height());
}

QSGNode* TextPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (label_.text.isEmpty() || implicitWidth() <= 0 || implicitHeight() <= 0) {
        delete old;
        pictureChanged_ = true;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        pictureChanged_ = true;
    }
    if (pictureChanged_) {
        const QImage& picture = labelPicture(*window(), label_);
        node->setTexture(window()->createTextureFromImage(picture));
        // Counted in the picture's own pixels, while the node's rectangle below is in item units.
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
        pictureChanged_ = false;
    }
    // The label at its own size, centred where the item is given another.
    const QSizeF own(implicitWidth(), implicitHeight());
    // Rounding keeps the offset whole: a label 40 wide in an item 101 wide starts at 31, not 30.5.
    // In an item 30 wide it starts at -5 and sticks out evenly.
    node->setRect(QRectF(
        QPointF(std::round((width() - own.width()) / 2), std::round((height() - own.height()) / 2)), own));
    node->setFiltering(QSGTexture::Nearest);
    return node;
}

} // namespace ondrel
