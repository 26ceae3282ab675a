#pragma once

namespace ondrel {

// Makes the health views' models known to QML as module "Ondrel.Health" 1.0: SignalBarsViewModel
// can be made in QML; the status line, speed strip and report box models come from C++.
void registerHealthQmlTypes();

} // namespace ondrel
