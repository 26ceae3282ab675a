#include "app/window/ModalCheck.h"

#include <QGuiApplication>
#include <QWindow>

namespace ondrel {

bool modalOpen(const QWindow* window) {
    if (QGuiApplication::modalWindow()) return true;
    if (!window) return false;
    // Dialogs of Qt Quick Controls are popups in the window; their QML objects hang below it.
    const QList<QObject*> objects = window->findChildren<QObject*>();
    for (const QObject* object : objects) {
        if (object->inherits("QQuickPopup") && object->property("modal").toBool() &&
            object->property("visible").toBool())
            return true;
    }
    return false;
}

} // namespace ondrel
