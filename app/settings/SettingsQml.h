#pragma once

namespace ondrel {

// Makes the settings pages' models known to QML as module "Ondrel.Settings" 1.0; each page
// makes its own model, so a page opened anew starts afresh.
void registerSettingsQmlTypes();

} // namespace ondrel
