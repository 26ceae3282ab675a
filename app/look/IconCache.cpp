/*
 * Loads SVG icons from a folder by key and renders them in a single colour. A key becomes a file
 * name, and an icon that parses is kept under that name and shared by later calls. The mutex
 * guards the map alone; files are read and parsed outside it.
 */
#include "app/look/IconCache.h"

#include "app/look/IconKeys.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace ondrel {

std::shared_ptr<const TemplateIcon> TemplateIcon::fromSvg(QByteArray svg) {
    // A trial parse, so that broken data gives null here and not an icon that draws nothing.
    if (!QSvgRenderer(svg).isValid()) return nullptr;
    return std::make_shared<const TemplateIcon>(std::move(svg));
}

QImage TemplateIcon::render(QSize size, const QColor& color) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the recolouring below depends on the alpha being zero
    // wherever nothing is drawn.
    image.fill(Qt::transparent);
    if (size.isEmpty()) return image;
    // A renderer per call: renderers are not safe to share between threads, and icons are small.
    QSvgRenderer renderer(svg_);
    QSizeF drawn = renderer.defaultSize();
    if (drawn.isEmpty()) drawn = QSizeF(size);
    // Fits the drawing into the box and centres it: 24 by 12 in a 48 by 48 image becomes 48 by 24,
    // placed 12 from the top.
    drawn.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF box((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2, drawn.width(),
                     drawn.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, box);
    // SourceIn keeps the alpha already drawn and replaces the colour, so the SVG's own colours do
    // not show, only its shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

std::string IconCache::fileName(std::string_view key) {
    std::string name = IconKeys::asset(key);
    // An asset named od_play_arrow becomes play-arrow.
    if (name.starts_with("od_")) name.erase(0, 3);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::shared_ptr<const TemplateIcon> IconCache::find(std::string_view key) {
    const std::string name = fileName(key);
    {
        std::lock_guard lock(mutex_);
        if (const auto found = icons_.find(name); found != icons_.end()) return found->second;
    }
    QFile file(folder_ + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".svg"));
    // A failure is not remembered, so the next call for the same key tries the file again.
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    std::shared_ptr<const TemplateIcon> icon = TemplateIcon::fromSvg(file.readAll());
    if (!icon) return nullptr;
    std::lock_guard lock(mutex_);
    // Two threads may both miss and load the same icon; emplace() keeps the entry that came first,
    // and both callers get that one.
    return icons_.emplace(name, std::move(icon)).first->second;
}

bool IconCache::holds(const std::string& fileName) const {
    // Expects a name as fileName() makes it, not a key.
    std::lock_guard lock(mutex_);
    return icons_.contains(fileName);
}

} // namespace ondrel
