#include "app/settings/SettingsQml.h"

#include "app/settings/CachePaneModel.h"
#include "app/settings/SpeedPaneModel.h"

#include <QQmlEngine>

namespace ondrel {

void registerSettingsQmlTypes() {
    static const bool done = [] {
        qmlRegisterType<CachePaneModel>("Ondrel.Settings", 1, 0, "CachePaneModel");
        qmlRegisterType<SpeedPaneModel>("Ondrel.Settings", 1, 0, "SpeedPaneModel");
        return true;
    }();
    (void)done;
}

} // namespace ondrel
