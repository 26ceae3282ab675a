/*
 * Splits an image id into key and colour, then renders the icon.
 */
#include "app/look/SimgeProvider.h"

#include "app/look/Simge.h"

#include <QColor>

namespace ondrel {
namespace {

constexpr int kDefaultSide = 24;

} // namespace

SimgeProvider::SimgeProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SimgeProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // The last slash splits, so "a/b/ff0000" gives the key "a/b" and the colour #ff0000.
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    const QString key = slash < 0 ? id : id.left(slash);
    QColor color = slash < 0 ? QColor(Qt::white) : QColor(QLatin1Char('#') + id.mid(slash + 1));
    // A colour part that does not parse also draws in white.
    if (!color.isValid()) color = Qt::white;
    // Each side falls back alone: 48 x 0 becomes 48 x 24.
    QSize side(requestedSize.width() > 0 ? requestedSize.width() : kDefaultSide,
               requestedSize.height() > 0 ? requestedSize.height() : kDefaultSide);
    if (size) *size = side;
    if (const auto icon = Simge::ns(key.toStdString())) return icon->render(side, color);
    QImage empty(side, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    return empty;
}

} // namespace ondrel
