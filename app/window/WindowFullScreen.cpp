#include "app/window/WindowFullScreen.h"

#include <QGuiApplication>
#include <QWindow>

namespace ondrel {

void toggleWindowFullscreen() {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) {
        for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
            if (candidate->isVisible()) {
                window = candidate;
                break;
            }
        }
    }
    if (!window) return;
    // Only the full-screen flag flips, so a maximized window comes back maximized.
    window->setWindowStates(window->windowStates() ^ Qt::WindowFullScreen);
}

} // namespace ondrel
