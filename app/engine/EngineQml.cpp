#include "engine/EngineQml.h"

#include "engine/PlayerController.h"
#include "engine/VideoSurface.h"

#include <QtQml/qqml.h>

namespace ondrel {

void registerEngineQmlTypes() {
    qmlRegisterType<VideoSurface>("Ondrel.Engine", 1, 0, "VideoSurface");
    qmlRegisterUncreatableType<PlayerController>("Ondrel.Engine", 1, 0, "PlayerController",
                                                 QStringLiteral("The application model owns the one player"));
}

} // namespace ondrel
