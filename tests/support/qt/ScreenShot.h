#pragma once

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace ondrel::test {

// Saves a picture as build/screens/<suite>.<test>[_<suffix>].png, where a person looks.
inline void saveShot(const QImage& image, const std::string& suffix = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    if (!suffix.empty()) name += "_" + suffix;
    // A parameterised suite is named "<instance>/<suite>".
    std::replace(name.begin(), name.end(), '/', '.');
    const std::filesystem::path folder = ONDREL_SCREENS;
    std::filesystem::create_directories(folder);
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(QString::fromStdString((folder / (name + ".png")).string()))) << name;
}

} // namespace ondrel::test
