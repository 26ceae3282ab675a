/*
 * Draws a rounded text label into an image. The size is worked out in logical units from the text
 * and a fixed font; the pixel ratio then enlarges only the image's pixels, and painting stays in
 * logical units.
 */
#include "app/vodview/CardTagPicture.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ondrel {

namespace {
// Both margins are totals for two sides: the text is centred, so 10 leaves about 5 on each side.
constexpr qreal kMarginX = 10;
constexpr qreal kMarginY = 4;
constexpr qreal kRadius = 4;
} // namespace

QFont CardTagLook::font() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

QSizeF CardTagLook::size() const {
    const QFontMetricsF metrics(font());
    return {std::ceil(metrics.horizontalAdvance(text)) + kMarginX, std::ceil(metrics.height()) + kMarginY};
}

QImage CardTagLook::picture(qreal pixelRatio) const {
    const QSizeF logical = size();
    // A label of 41 by 18 units at ratio 2 gets 82 by 36 pixels.
    QImage image((logical * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = kind == QLatin1String("chip") ? QColor(0, 0, 0, 204)
                        : kind == QLatin1String("cc") ? QColor(Qt::black)
                                                      : QColor(245, 197, 24);
    const QRectF frame(QPointF(0, 0), logical);
    if (kind == QLatin1String("cc")) {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(fill);
        // A pen is centred on its path, so the half-unit inset keeps the whole outline inside the
        // image.
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, kRadius, kRadius);
    }
    painter.setFont(font());
    painter.setPen(kind == QLatin1String("4k") ? Qt::black : Qt::white);
    painter.drawText(frame, Qt::AlignCenter, text);
    return image;
}

} // namespace ondrel
