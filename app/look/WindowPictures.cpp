/*
 * Finds a window's picture store among its children, or makes one there on first use.
 */
#include "app/look/WindowPictures.h"

#include <QQuickWindow>

namespace ondrel {

WindowPictures& WindowPictures::of(QQuickWindow& window) {
    for (QObject* child : window.children())
        if (auto* found = dynamic_cast<WindowPictures*>(child)) return *found;
    return *new WindowPictures(&window); // owned by the window
}

} // namespace ondrel
