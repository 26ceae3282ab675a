#pragma once

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace ondrel::test {

// The test program's one application, on the offscreen platform with the software Qt Quick
// renderer so that windows render and can be grabbed without a display or a GPU. Made on the
// first call (an application a test made itself is answered instead); it ends before the
// process exits, since Qt's own clean-up must not run after its libraries have gone.
QGuiApplication& offscreenApp();

// For test programs whose every test runs with the application: registered with
// ::testing::AddGlobalTestEnvironment, it makes the application before the first test.
class OffscreenAppFirst : public ::testing::Environment {
public:
    void SetUp() override { offscreenApp(); }
};

} // namespace ondrel::test
