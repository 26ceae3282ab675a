// ondrel-player: the IPTV player's main window over its catalog, guide and playback.
#include "PlatformServices.h"
#include "app/update/UpdateLaunch.h"
#include "app/window/App.h"
#include "core/base/Clock.h"
#include "core/base/FreeMemory.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"

#include <QGuiApplication>
#include <exception>
#include <memory>

int main(int argc, char** argv) {
    ondrel::configureHeap();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Ondrel Player"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.ondrel.player"));

    std::unique_ptr<ondrel::Preferences> prefs;
    try {
        prefs = std::make_unique<ondrel::FilePreferences>(ondrel::FilePreferences::defaultFile(),
                                                          ondrel::FilePreferences::Writes::inBackground);
    } catch (const std::exception& error) {
        // Without a configuration folder the run keeps its preferences in memory.
        ondrel::Kanit::log(std::string("AYAR hata=") + error.what());
        prefs = std::make_unique<ondrel::MemoryPreferences>();
    }

    const ondrel::PlatformServices services(*prefs);
    std::optional<ondrel::RelaunchPlan> staged;
    int code = 0;
    {
        ondrel::App app({.dataDir = std::nullopt,
                         .prefs = *prefs,
                         .kanit = ondrel::Kanit::process(),
                         .clock = ondrel::Clock::system()});
        if (!app.show()) return 1;
        code = QGuiApplication::exec();
        staged = app.takeRelaunch();
    }
    // An installed update starts in this program's place once everything above has shut down.
    if (staged) {
        prefs.reset();
        ondrel::UpdateLaunch::carryOut(*staged);
    }
    return code;
}
