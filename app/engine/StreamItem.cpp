/*
 * Converts stream kinds to and from their text form and hashes a whole StreamItem. kindFromRaw()
 * searches with rawText(), so the two directions cannot drift apart, but a new kind must also join
 * its list. The hash covers the same fields as the defaulted equality, which equal items need to
 * hash alike.
 */
#include "app/engine/StreamItem.h"

namespace ondrel {

QString StreamItem::rawText(Kind kind) {
    switch (kind) {
    case Kind::live:
        return QStringLiteral("live");
    case Kind::movie:
        return QStringLiteral("movie");
    case Kind::series:
        return QStringLiteral("series");
    case Kind::test:
        break;
    }
    return QStringLiteral("test");
}

std::optional<StreamItem::Kind> StreamItem::kindFromRaw(const QString& text) {
    for (Kind kind : {Kind::live, Kind::movie, Kind::series, Kind::test}) {
        if (rawText(kind) == text) return kind;
    }
    return std::nullopt;
}

size_t qHash(const StreamItem& item, size_t seed) {
    // Field order; an optional goes in as a presence flag, then its value when present.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, item.id);
    seed = combine(seed, item.name);
    seed = combine(seed, item.group);
    seed = combine(seed, StreamItem::rawText(item.kind));
    seed = combine(seed, item.url);
    // The flag keeps an absent logo apart from one that is present but empty.
    seed = combine(seed, item.logo.has_value());
    if (item.logo) seed = combine(seed, *item.logo);
    seed = combine(seed, item.note.has_value());
    if (item.note) seed = combine(seed, *item.note);
    return seed;
}

} // namespace ondrel
