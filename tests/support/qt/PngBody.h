#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <string>

namespace ondrel::test {

// The bytes of a PNG picture of one colour, as a server answers them.
inline std::string pngBody(int width, int height, QColor color = QColor(0x4A, 0x90, 0xD9)) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace ondrel::test
