#pragma once

namespace ondrel {

// Makes VideoSurface and PlayerController known to QML as module "Ondrel.Engine" 1.0.
void registerEngineQmlTypes();

} // namespace ondrel
