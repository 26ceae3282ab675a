#pragma once

#include <QUrl>

namespace ondrel {

struct StreamURL {
    // The URL really handed to the player, by the address rule's playable form of its fully
    // encoded text: a live HLS address ending in ".m3u8" is asked for as its ".ts" stream.
    // Every other URL, and one whose rewritten text is no valid URL, is returned unchanged.
    // Pure; cannot fail.
    static QUrl playable(const QUrl& url);
};

} // namespace ondrel
