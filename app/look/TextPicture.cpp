#include "app/look/TextPicture.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <cmath>

namespace ondrel {

namespace {

// The label pictures of one window, made once for each look and pixel ratio; the render step
// reads them while the window's items wait.
class WindowPictures final : public QObject {
public:
    using QObject::QObject;

    static WindowPictures& of(QQuickWindow& window) {
        for (QObject* child : window.children())
            if (auto* found = dynamic_cast<WindowPictures*>(child)) return *found;
        return *new WindowPictures(&window); // owned by the window
    }
    template <class Draw>
    const QImage& picture(const QString& key, Draw&& draw) {
        auto found = pictures_.find(key);
        if (found == pictures_.end()) {
            // Labels repeat (letters, ratings, category codes); a flood of distinct ones is
            // dropped whole rather than kept.
            if (pictures_.size() > 2048) pictures_.clear();
            found = pictures_.insert(key, draw());
        }
        return found.value();
    }

private:
    QHash<QString, QImage> pictures_;
};

} // namespace

TextPicture::TextPicture(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

template <class Value>
void TextPicture::change(Value& field, const Value& value) {
    if (field == value) return;
    field = value;
    relayout();
    emit lookChanged();
}

void TextPicture::setText(const QString& text) {
    change(text_, text);
}
void TextPicture::setColor(const QColor& color) {
    change(color_, color);
}
void TextPicture::setPixelSize(int pixelSize) {
    change(pixelSize_, pixelSize);
}
void TextPicture::setWeight(int weight) {
    change(weight_, weight);
}
void TextPicture::setBackground(const QColor& background) {
    change(background_, background);
}
void TextPicture::setBorderColor(const QColor& borderColor) {
    change(borderColor_, borderColor);
}
void TextPicture::setRadius(qreal radius) {
    change(radius_, radius);
}
void TextPicture::setPaddingX(qreal padding) {
    change(paddingX_, padding);
}
void TextPicture::setPaddingY(qreal padding) {
    change(paddingY_, padding);
}

void TextPicture::componentComplete() {
    QQuickItem::componentComplete();
    relayout();
}

QFont TextPicture::font() const {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize_);
    font.setWeight(static_cast<QFont::Weight>(weight_));
    return font;
}

void TextPicture::relayout() {
    pictureChanged_ = true;
    update();
    // Settings made while the item is built wait for the last one.
    if (!isComponentComplete()) return;
    if (text_.isEmpty()) {
        setImplicitSize(0, 0);
        return;
    }
    const QFontMetricsF metrics(font());
    setImplicitSize(std::ceil(metrics.horizontalAdvance(text_)) + 2 * paddingX_,
                    std::ceil(metrics.height()) + 2 * paddingY_);
}

QString TextPicture::key(qreal ratio) const {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|")
               .arg(color_.rgba())
               .arg(pixelSize_)
               .arg(weight_)
               .arg(background_.rgba())
               .arg(borderColor_.rgba())
               .arg(radius_)
               .arg(paddingX_)
               .arg(paddingY_)
               .arg(ratio) +
           text_;
}

QImage TextPicture::draw(qreal ratio) const {
    const QSizeF logical(implicitWidth(), implicitHeight());
    QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), logical);
    if (background_.alpha() > 0 || borderColor_.alpha() > 0) {
        painter.setPen(borderColor_.alpha() > 0 ? QPen(borderColor_, 1) : QPen(Qt::NoPen));
        painter.setBrush(background_);
        const qreal inset = borderColor_.alpha() > 0 ? 0.5 : 0;
        painter.drawRoundedRect(frame.adjusted(inset, inset, -inset, -inset), radius_, radius_);
    }
    painter.setFont(font());
    painter.setPen(color_);
    painter.drawText(frame, Qt::AlignCenter, text_);
    return image;
}

QSGNode* TextPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (text_.isEmpty() || implicitWidth() <= 0 || implicitHeight() <= 0) {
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
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (pictureChanged_) {
        const QImage& picture =
            WindowPictures::of(*window()).picture(key(ratio), [&] { return draw(ratio); });
        node->setTexture(window()->createTextureFromImage(picture));
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
        pictureChanged_ = false;
    }
    // The label at its own size, centred where the item is given another.
    const QSizeF own(implicitWidth(), implicitHeight());
    node->setRect(QRectF(
        QPointF(std::round((width() - own.width()) / 2), std::round((height() - own.height()) / 2)), own));
    node->setFiltering(QSGTexture::Nearest);
    return node;
}

} // namespace ondrel
