#include "OffscreenApp.h"

#include <QQuickWindow>
#include <memory>

namespace ondrel::test {
namespace {

std::unique_ptr<QApplication>& ownApp() {
    static std::unique_ptr<QApplication> app;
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

// QApplication keeps references to these for its whole life.
int argc = 1;
char name[] = "ondrel_qt_test";
char* argv[] = {name, nullptr};

} // namespace

QApplication& offscreenApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    ownApp() = std::make_unique<QApplication>(argc, argv);
    return *ownApp();
}

} // namespace ondrel::test
