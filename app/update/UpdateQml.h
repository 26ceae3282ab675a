#pragma once

namespace ondrel {

// Makes StartFilm and Updater known to QML as module "Ondrel.Update" 1.0 (the objects
// themselves belong to the application).
void registerUpdateQmlTypes();

} // namespace ondrel
