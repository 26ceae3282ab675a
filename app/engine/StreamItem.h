#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <cstddef>
#include <functional>
#include <optional>

namespace ondrel {

// What a playback session asks the engine to play.
struct StreamItem {
    // Only `live` changes how the engine opens a stream (the live media options).
    enum class Kind { live, movie, series, test };

    QString id;
    QString name;
    QString group;
    Kind kind = Kind::live;
    QUrl url;
    std::optional<QUrl> logo;
    std::optional<QString> note;

    static QString rawText(Kind kind);
    // Any other text gives no kind.
    static std::optional<Kind> kindFromRaw(const QString& text);

    friend bool operator==(const StreamItem&, const StreamItem&) = default;
};

size_t qHash(const StreamItem& item, size_t seed = 0);

} // namespace ondrel

template <>
struct std::hash<ondrel::StreamItem> {
    size_t operator()(const ondrel::StreamItem& item) const { return ondrel::qHash(item); }
};
