/*
 * Lets GoogleTest print Qt and player values readably when a check fails. GoogleTest finds PrintTo
 * through the argument's namespace, so the overloads for Qt types stand in the global namespace
 * and those for the player's types in ondrel.
 */
#pragma once

#include "app/engine/PlayerController.h"
#include "app/engine/VideoPlacement.h"
#include "tests/support/EngineValuePrinters.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <ostream>

// Readable failure messages for the player's values.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QSizeF& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}
// Position first, then size: 320 by 180 at 10,20 prints as (10,20 320x180).
inline void PrintTo(const QRectF& rect, std::ostream* out) {
    *out << "(" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}

namespace ondrel {

inline void PrintTo(const PlayerController::TrackEntry& entry, std::ostream* out) {
    *out << "{" << entry.id << ", \"" << entry.name.toStdString() << "\"}";
}

inline void PrintTo(PlayerController::State state, std::ostream* out) {
    *out << PlayerController::rawText(state).toStdString();
}

inline void PrintTo(const VideoPlacement& placement, std::ostream* out) {
    *out << "source ";
    ::PrintTo(placement.source, out);
    *out << " target ";
    ::PrintTo(placement.target, out);
}

} // namespace ondrel
