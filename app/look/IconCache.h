#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ondrel {

// A single-colour vector icon used as a template: drawn in any colour at any size.
class TemplateIcon {
public:
    // None when the bytes are not a drawing.
    static std::shared_ptr<const TemplateIcon> fromSvg(QByteArray svg);

    explicit TemplateIcon(QByteArray svg)
        : svg_(std::move(svg)) {}

    // The drawing scaled to fit the size (aspect kept, centred), its shapes filled with the
    // colour by composition; transparent elsewhere.
    QImage render(QSize size, const QColor& color) const;

private:
    QByteArray svg_;
};

// Icon files "<folder>/<name>.svg" by icon key, loaded on demand and kept for the cache's
// life. A file that is missing or no drawing is looked up again next time. Safe from any
// thread.
class IconCache {
public:
    explicit IconCache(QString folder)
        : folder_(std::move(folder)) {}

    // The file name of a key: its icon name without "od_", each "_" as "-".
    static std::string fileName(std::string_view key);

    std::shared_ptr<const TemplateIcon> find(std::string_view key);
    bool holds(const std::string& fileName) const;

private:
    const QString folder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const TemplateIcon>, std::less<>> icons_;
};

} // namespace ondrel
