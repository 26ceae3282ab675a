/*
 * Registers the eight settings model classes with the QML type system under one module name and
 * version, so that QML code importing the module can create them by name. It has to be called
 * before an engine loads such a document.
 */
#include "app/settings/SettingsQml.h"

#include "app/settings/CachePaneModel.h"
#include "app/settings/CatalogPaneModel.h"
#include "app/settings/ChannelsPaneModel.h"
#include "app/settings/GroupsPaneModel.h"
#include "app/settings/SettingsScreenModel.h"
#include "app/settings/SettingsSections.h"
#include "app/settings/SpeedPaneModel.h"
#include "app/settings/VerbindungPaneModel.h"

#include <QQmlEngine>

namespace ondrel {

void registerSettingsQmlTypes() {
    // The registrations run in the initialiser of a function-local static, so the first call does
    // them and later calls find it set and skip them.
    static const bool done = [] {
        qmlRegisterType<CachePaneModel>("Ondrel.Settings", 1, 0, "CachePaneModel");
        qmlRegisterType<SpeedPaneModel>("Ondrel.Settings", 1, 0, "SpeedPaneModel");
        qmlRegisterType<VerbindungPaneModel>("Ondrel.Settings", 1, 0, "VerbindungPaneModel");
        qmlRegisterType<GroupsPaneModel>("Ondrel.Settings", 1, 0, "GroupsPaneModel");
        qmlRegisterType<ChannelsPaneModel>("Ondrel.Settings", 1, 0, "ChannelsPaneModel");
        qmlRegisterType<CatalogPaneModel>("Ondrel.Settings", 1, 0, "CatalogPaneModel");
        qmlRegisterType<SettingsScreenModel>("Ondrel.Settings", 1, 0, "SettingsScreenModel");
        qmlRegisterType<SettingsSections>("Ondrel.Settings", 1, 0, "SettingsSections");
        return true;
    }();
    (void)done;
}

} // namespace ondrel
