#pragma once

#include "tests/support/qt/OffscreenApp.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace ondrel::test {

// The test program's one application on the offscreen platform.
inline void application() {
    offscreenApp();
}

// "<suite>.<test>", the name of the test's screenshots.
inline std::string testName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Saves what the window shows under build/screens/<name>.png and answers the picture.
inline QImage saveScreen(QQuickWindow& window, const std::string& name) {
    const std::filesystem::path folder = ONDREL_SCREENS;
    std::filesystem::create_directories(folder);
    const QImage image = window.grabWindow();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString((folder / (name + ".png")).string()))) << name;
    return image;
}

} // namespace ondrel::test
