#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QRect>
#include <QRectF>
#include <cstdlib>
#include <ostream>
#include <string>

// Where items and colours lie in a window's picture, for the tab's window tests.
namespace ondrel::test {

inline QRectF sceneRect(QQuickItem* item) {
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

// The bytes of a PNG picture whose left half has one colour and right half another, so a
// picture drawn mirrored shows its colours the other way round.
inline std::string halvesPngBody(int width, int height, QColor left, QColor right) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(right);
    QPainter(&image).fillRect(0, 0, width / 2, height, left);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The smallest rectangle holding every pixel of `area` within `tolerance` of the colour in each
// channel; empty when there is none.
inline QRect colourBox(const QImage& picture, QColor colour, QRect area, int tolerance = 4) {
    QRect box;
    const QRect within = area.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor seen = picture.pixelColor(x, y);
            if (std::abs(seen.red() - colour.red()) <= tolerance &&
                std::abs(seen.green() - colour.green()) <= tolerance &&
                std::abs(seen.blue() - colour.blue()) <= tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace ondrel::test

// Rectangles read as x,y wxh in the tests' messages.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}
