/*
 * Gives the health tests a SceneWindow whose scenes already import the health QML module.
 */
#pragma once

#include "app/health/HealthQml.h"
#include "tests/support/qt/SceneWindow.h"

#include <string>

namespace ondrel::test {

// A scene window over the health views.
class HealthWindow : public SceneWindow {
public:
    // The comma expression registers the QML types before the Scene is built and handed to the
    // base; without it the base would receive a scene whose types may not be registered yet.
    HealthWindow(const std::string& lang, int width, int height, const std::string& scene,
                 const QVariantMap& objects = {})
        : SceneWindow(lang,
                      (registerHealthQmlTypes(), Scene{.imports = "import \"qrc:/qt/qml/Ondrel/health\"",
                                                       .body = scene,
                                                       .width = width,
                                                       .height = height,
                                                       .objects = objects})) {}
};

} // namespace ondrel::test
