/*
 * Registers a video item that QML can create and a player type it can only refer to; call it
 * before loading QML that imports the module.
 */
#include "app/engine/EngineQml.h"

#include "app/engine/PlayerController.h"
#include "app/engine/VideoSurface.h"

#include <QtQml/qqml.h>

namespace ondrel {

void registerEngineQmlTypes() {
    qmlRegisterType<VideoSurface>("Ondrel.Engine", 1, 0, "VideoSurface");
    qmlRegisterUncreatableType<PlayerController>("Ondrel.Engine", 1, 0, "PlayerController",
                                                 QStringLiteral("The application model owns the one player"));
}

} // namespace ondrel
