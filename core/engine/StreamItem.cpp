/*
 * Turns a stream's kind into its text and back, and hashes an item over the same seven fields its
 * equality compares, so that equal items hash alike.
 */
#include "core/engine/StreamItem.h"

#include "core/records/RecordHash.h"

namespace ondrel {

std::string StreamItem::rawText(Kind kind) {
    switch (kind) {
    case Kind::live:
        return "live";
    case Kind::movie:
        return "movie";
    case Kind::series:
        return "series";
    case Kind::test:
        break;
    }
    return "test";
}

std::optional<StreamItem::Kind> StreamItem::kindFromRaw(std::string_view text) {
    // Compares with rawText itself, so the two directions cannot drift apart; a new kind must join
    // this list to be read back.
    for (Kind kind : {Kind::live, Kind::movie, Kind::series, Kind::test}) {
        if (rawText(kind) == text) return kind;
    }
    return std::nullopt;
}

} // namespace ondrel

size_t std::hash<ondrel::StreamItem>::operator()(const ondrel::StreamItem& item) const {
    return ondrel::detail::RecordHasher()
        .add(item.id)
        .add(item.name)
        .add(item.group)
        .add(ondrel::StreamItem::rawText(item.kind))
        .add(item.url)
        .add(item.logo)
        .add(item.note)
        .value();
}
