#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace ondrel {

// Where a video picture goes on the surface: the part of the frame shown (frame pixels)
// and the rectangle it fills (surface points).
struct VideoPlacement {
    QRectF source;
    QRectF target;

    friend bool operator==(const VideoPlacement&, const VideoPlacement&) = default;
};

// "W:H" as the player's crop geometry and aspect ratio take it; absent unless both are > 0.
std::optional<double> geometryRatio(const QString& geometry);

// Places a frame the way the player shows one in its own window: a crop geometry cuts the
// picture to that ratio around its centre, an aspect ratio overrides the picture's, and the
// result is fitted whole into the surface, centred. `sourceAspect` is the picture's display
// aspect (0: the frame's own). Absent while the surface or the frame is empty.
std::optional<VideoPlacement> placeVideo(QSizeF surface, QSizeF frame, double sourceAspect,
                                         const std::optional<QString>& cropGeometry,
                                         const std::optional<QString>& aspectRatio);

} // namespace ondrel
