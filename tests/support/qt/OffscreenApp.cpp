#include "OffscreenApp.h"

#include "QmlWarningGuard.h"

#include <QQuickWindow>
#include <memory>

namespace ondrel::test {
namespace {

std::unique_ptr<QGuiApplication>& ownApp() {
    static std::unique_ptr<QGuiApplication> app;
    return app;
}

// Ends the application after the last test, while Qt's libraries are still loaded.
class OffscreenAppEnd final : public ::testing::Environment {
public:
    void TearDown() override { ownApp().reset(); }
};
// GoogleTest owns registered environments.
[[maybe_unused]] ::testing::Environment* const kOffscreenAppEnd =
    ::testing::AddGlobalTestEnvironment(new OffscreenAppEnd);

// QGuiApplication keeps references to these for its whole life.
int argc = 1;
char name[] = "ondrel_qt_test";
char* argv[] = {name, nullptr};

} // namespace

QGuiApplication& offscreenApp() {
    if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        installQmlWarningGuard();
        return *existing;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    installQmlWarningGuard();
    ownApp() = std::make_unique<QGuiApplication>(argc, argv);
    return *ownApp();
}

} // namespace ondrel::test
