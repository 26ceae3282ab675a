/*
 * Measures a label, draws it once into an image and hands that image out from the window's picture
 * store. The pixel ratio and the label's fields form the key under which the picture is found, and
 * drawing happens only through the callback given to the store. Measuring and drawing share one
 * font function, so the text fits the frame computed for it.
 */
#include "app/look/Label.h"

#include "app/look/WindowPictures.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <cmath>

namespace ondrel {

namespace {

QImage draw(const Label& label, qreal ratio) {
    const QSizeF logical = labelSize(label);
    // The pixel size is rounded to whole pixels: 21 by 17 at ratio 1.5 gives 32 by 26.
    QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), logical);
    if (label.background.alpha() > 0 || label.borderColor.alpha() > 0) {
        const bool outlined = label.borderColor.alpha() > 0;
        painter.setPen(outlined ? QPen(label.borderColor, 1) : QPen(Qt::NoPen));
        painter.setBrush(label.background);
        // A pen 1 wide is centred on its path, so half of it would fall outside the image without
        // this inset.
        const qreal inset = outlined ? 0.5 : 0;
        painter.drawRoundedRect(frame.adjusted(inset, inset, -inset, -inset), label.radius, label.radius);
    }
    painter.setFont(labelFont(label));
    painter.setPen(label.color);
    painter.drawText(frame, Qt::AlignCenter, label.text);
    return image;
}

} // namespace

QFont labelFont(const Label& label) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(label.pixelSize);
    font.setWeight(static_cast<QFont::Weight>(label.weight));
    return font;
}

QSizeF labelSize(const Label& label) {
    // A default QSizeF is -1 by -1, so test it with isEmpty(), not against zero.
    if (label.text.isEmpty()) return {};
    const QFontMetricsF metrics(labelFont(label));
    // Text 30.2 wide with a paddingX of 6 gives 31 + 12 = 43.
    return {std::ceil(metrics.horizontalAdvance(label.text)) + 2 * label.paddingX,
            std::ceil(metrics.height()) + 2 * label.paddingY};
}

// Whatever draw() reads from the label must be added here, or two labels that look different would
// share one picture.
void addLabel(PictureKey& key, const Label& label) {
    key.add(static_cast<quint32>(label.color.rgba()))
        .add(static_cast<quint32>(label.pixelSize))
        .add(static_cast<quint32>(label.weight))
        .add(static_cast<quint32>(label.background.rgba()))
        .add(static_cast<quint32>(label.borderColor.rgba()))
        .add(label.radius)
        .add(label.paddingX)
        .add(label.paddingY)
        .add(label.text);
}

const QImage& labelPicture(QQuickWindow& window, const Label& label) {
    // Static because the function returns a reference.
    static const QImage none;
    if (label.text.isEmpty()) return none;
    const qreal ratio = window.effectiveDevicePixelRatio();
    PictureKey key(u'L');
    key.add(ratio);
    addLabel(key, label);
    return WindowPictures::of(window).picture(key, [&] { return draw(label, ratio); });
}

QSizeF labelSize(const Label& label, QQuickWindow& window) {
    const QImage& picture = labelPicture(window, label);
    return picture.isNull() ? QSizeF() : picture.deviceIndependentSize();
}

} // namespace ondrel
