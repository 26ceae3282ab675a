#pragma once

#include "app/look/ThemePalette.h"
#include "core/prefs/Preferences.h"

#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::test {

// A window on the offscreen platform that shows one scene of views in a language, right to
// left for Arabic and Persian as the shell lays it out, with the default colour scheme, the
// program's icons and its text lookup.
class SceneWindow {
public:
    struct Scene {
        std::string imports; // QML import lines of the views' folders
        std::string body;    // the QML inside the window's mirroring root
        int width = 960;
        int height = 560;
        QVariantMap objects{}; // become context properties
        std::string window{};  // QML property lines of the window itself
    };

    SceneWindow(const std::string& lang, const Scene& scene);
    ~SceneWindow();

    QQuickWindow& window() { return *window_; }
    ThemePalette& theme() { return theme_; }
    Preferences& prefs() { return prefs_; }
    // Items of the visual tree with an object name, in tree order.
    std::vector<QQuickItem*> items(const QString& name) const;
    QQuickItem* item(const QString& name) const;
    // The item's rectangle in window coordinates.
    static QRectF sceneRect(const QQuickItem& item);
    // Renders and saves build/screens/<name>.png.
    QImage save(const std::string& name);

    static bool rightToLeft(const std::string& lang) { return lang == "ar" || lang == "fa"; }

private:
    // Made first: the engine and the theme need the application.
    struct Application {
        Application();
    } application_;
    MemoryPreferences prefs_;
    ThemePalette theme_{prefs_};
    QQmlEngine engine_;
    std::unique_ptr<QObject> root_;
    QQuickWindow* window_ = nullptr;
};

} // namespace ondrel::test
