#pragma once

#include "app/live/OsdState.h"
#include "app/live/OverlayRules.h"
#include "app/look/Canvas.h"
#include "app/look/ThemePalette.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::test {

// A window on the offscreen platform that shows one scene of the overlay's views in a
// language (right to left for Arabic and Persian), with the program's icons, texts, colour
// scheme, on-screen display state with hand-driven timers and overlay rules. The scene's QML
// sits inside the window's mirroring root and may import the overlay's folder as "live".
class OverlayWindow {
public:
    OverlayWindow(const std::string& lang, int width, int height, const std::string& scene);
    ~OverlayWindow();

    QQuickWindow& window() { return *window_; }
    QObject* root() { return root_.get(); }
    OsdState& osd() { return osd_; }
    MemoryPreferences& prefs() { return prefs_; }
    ManualTimerSource& timers() { return timers_; }
    QQuickItem* item(const QString& name) const;
    std::vector<QQuickItem*> items(const QString& name) const;
    // An object of the scene by its id-like object name, items and plain objects alike.
    QObject* object(const QString& name) const;
    static QRectF sceneRect(const QQuickItem& item);
    // Lets bindings, timers of zero length and the scene graph settle.
    void settle();
    void click(QPointF at);
    void drag(QPointF from, QPointF to);
    // Saves build/screens/<name>.png.
    void save(const std::string& name);

    static bool rightToLeft(const std::string& lang) { return lang == "ar" || lang == "fa"; }

private:
    struct Application {
        Application();
    } application_;
    MemoryPreferences prefs_;
    ManualClock clock_;
    ManualTimerSource timers_;
    OsdState osd_{prefs_, timers_};
    OverlayRules rules_{prefs_, clock_};
    ThemePalette theme_{prefs_};
    CanvasMeasure design_;
    QQmlEngine engine_;
    std::unique_ptr<QObject> root_;
    QQuickWindow* window_ = nullptr;
};

} // namespace ondrel::test
