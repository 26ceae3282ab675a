/*
 * Registers the two overlay types with QML; the function-local static makes calls after the first
 * do nothing.
 */
#include "app/live/LiveQml.h"

#include "app/engine/PlayerTracks.h"
#include "app/live/OverlayPanel.h"

#include <QtQml/qqml.h>

namespace ondrel {

void registerLiveQmlTypes() {
    static const bool registered = [] {
        qmlRegisterType<OverlayPanel>("Ondrel.Live", 1, 0, "OverlayPanel");
        qmlRegisterType<PlayerTracks>("Ondrel.Live", 1, 0, "PlayerTracks");
        return true;
    }();
    (void)registered;
}

} // namespace ondrel
