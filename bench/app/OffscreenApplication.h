#pragma once

#include <QGuiApplication>
#include <memory>

namespace ondrel::bench {

// The program's platform on the offscreen platform, in an application that ends with the
// benchmark: one left to the process's exit crashes in Qt's clean-up.
struct OffscreenApplication {
    int argc = 1;
    char name[10] = "bench_app";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    OffscreenApplication() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
};

} // namespace ondrel::bench
