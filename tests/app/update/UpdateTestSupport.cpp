/*
 * Gives the updater tests a Qt application for the whole process, a way to wait on real work, a
 * place for pictures and a dialog double. The application comes from a gtest environment
 * registered during static initialisation, before any test body runs. waitUntil then pumps its
 * event loop on the calling thread.
 */
#include "UpdateTestSupport.h"

#include "core/trace/Trace.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace ondrel::test {
namespace {

// Every test here runs with the application, made before the first one.
class UpdateApp final : public OffscreenAppFirst {
public:
    void SetUp() override {
        // The tests bring their own session bus where they need one.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        OffscreenAppFirst::SetUp();
    }
};
// gtest takes ownership of the environment and deletes it, so the pointer is never deleted here.
[[maybe_unused]] const auto* const kApp = ::testing::AddGlobalTestEnvironment(new UpdateApp);

} // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        // The condition is tested again after the last round of events and before the time, so a
        // late success still counts.
        if (elapsed.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

std::filesystem::path saveScreen(const QImage& image) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have a slash in their names, which would otherwise name a subfolder that
    // was not created.
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path folder = ONDREL_SCREENS;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    if (!image.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error("cannot save " + file.string());
    return file;
}

void FakeDialogs::offer(const std::string& message, const std::string& informative,
                        const std::string& acceptText, const std::string& decline,
                        std::function<void(bool accepted)> answered) {
    offers.push_back({message, informative, acceptText, decline});
    // Runs with the offer already recorded; accept is read afterwards, so the callback can still
    // change the answer.
    if (whileOpen) whileOpen();
    answered(accept);
}

void FakeDialogs::warn(const std::string& message, const std::string& button) {
    warnings.push_back(message + " [" + button + "]");
}

} // namespace ondrel::test
