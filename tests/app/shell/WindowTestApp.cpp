/*
 * Hands out a single QApplication for the whole test process, created on first use and destroyed
 * in GoogleTest's global tear-down rather than among the static destructors.
 */
#include "WindowTestApp.h"

#include <gtest/gtest.h>
#include <memory>

namespace ondrel::test {
namespace {

class OwnApplication final : public ::testing::Environment {
public:
    static std::unique_ptr<QApplication>& instance() {
        static std::unique_ptr<QApplication> app;
        return app;
    }
    // Qt's own clean-up must not run after its libraries have gone.
    void TearDown() override { instance().reset(); }
};
// GoogleTest owns registered environments.
[[maybe_unused]] ::testing::Environment* const kOwnApplication =
    ::testing::AddGlobalTestEnvironment(new OwnApplication);

// QApplication takes argc by reference and keeps using argv, so both must outlive it.
int argc = 1;
char name[] = "test_app_shell";
char* argv[] = {name, nullptr};

} // namespace

QApplication& windowTestApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // The platform plugin is picked during construction, so the variable has to be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    OwnApplication::instance() = std::make_unique<QApplication>(argc, argv);
    return *OwnApplication::instance();
}

} // namespace ondrel::test
