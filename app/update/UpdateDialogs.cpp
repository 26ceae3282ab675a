#include "app/update/UpdateDialogs.h"

#include "app/update/UpdateQuestion.h"
#include "core/trace/Trace.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <exception>

namespace ondrel {
namespace {

// The program's first shown Qt Quick window.
QQuickWindow* shownWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->isVisible()) return quick;
    }
    return nullptr;
}

// Opens the question over the shown window; false, traced, when it cannot be shown.
bool ask(const UpdateQuestion::Texts& texts, std::function<void(bool)> answered) {
    QQuickWindow* host = shownWindow();
    if (!host) {
        trace::log("GUNCELLEME soru hata=pencere yok");
        return false;
    }
    try {
        if (!texts.warning) {
            host->raise();
            host->requestActivate();
        }
        UpdateQuestion::open(*host, texts, std::move(answered));
        return true;
    } catch (const std::exception& error) {
        trace::log(std::string("GUNCELLEME soru hata=") + error.what());
        return false;
    }
}

class QmlDialogs final : public UpdateDialogs {
public:
    void offer(const std::string& message, const std::string& informative, const std::string& accept,
               const std::string& decline, std::function<void(bool)> answered) override {
        // Copied: when the question cannot be shown, it is answered here.
        if (!ask({message, informative, accept, decline, false}, answered)) answered(false);
    }

    void warn(const std::string& message, const std::string& button) override {
        ask({message, "", button, "", true}, [](bool) {});
    }
};

} // namespace

UpdateDialogs& UpdateDialogs::qml() {
    static QmlDialogs dialogs;
    return dialogs;
}

} // namespace ondrel
