#pragma once

#include "app/model/AppModel.h"
#include "app/window/ViewServices.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <filesystem>
#include <memory>
#include <optional>

class QQuickWindow;

namespace ondrel {

class Clock;
class Kanit;
class Preferences;

// The application: its one model, the main window with the Playback menu, and the launch
// steps. Needs a QGuiApplication; the model starts when the window is first shown.
class AppContentSource;
class SearchTab;
class SpeedTestRun;
class StartFilm;
class AppSettingsSource;
class UpdateLaunch;
struct RelaunchPlan;
class VodCatalogObject;
class QuitOnSignal;

class App final : public QObject {
    Q_OBJECT

public:
    struct Setup {
        std::optional<std::filesystem::path> dataDir;
        Preferences& prefs;
        Kanit& kanit;
        const Clock& clock;
        // The sessions of the model's parts; the program's own where left empty.
        ModelParts::Setup parts{};
        // The timed work of the views (controls, band clock); the process's Qt timers when none.
        TimerSource* viewTimers = nullptr;
    };

    explicit App(Setup setup);
    ~App() override;

    AppModel& model() { return *model_; }
    // The theme, icons, logos, on-screen display and input handling the views share.
    ViewServices& views() { return *views_; }
    QQuickWindow* window() const { return window_; }
    // The films and series tabs' holders.
    VodCatalogObject& filmCatalog() { return *films_; }
    VodCatalogObject& seriesCatalog() { return *series_; }

    // Loads the main window, restores its frame and shows it; false when it cannot be loaded.
    bool show();
    // Keeps the window's frame for the next run.
    void saveFrame();
    // After the event loop: the staged program of an installed update, once.
    std::optional<RelaunchPlan> takeRelaunch();

protected:
    // Sees the window's close before the window goes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Preferences& prefs_;
    // The model outlives the window's bindings to it.
    Kanit& kanit_;
    const Clock& clock_;
    std::unique_ptr<AppModel> model_;
    // Outlives the window, which reads it, and goes before the model it reads.
    std::unique_ptr<ViewServices> views_;
    // The one manual speed test of the settings page; it is cancelled when the program ends.
    std::unique_ptr<SpeedTestRun> speedRun_;
    // What the settings' content pages read of the model; goes before it.
    std::unique_ptr<AppContentSource> content_;
    // The self-update of the run, started with the first window; goes before the model.
    std::unique_ptr<UpdateLaunch> updates_;
    // What the account page and the inline settings read of the model; goes before it.
    std::unique_ptr<AppSettingsSource> sections_;
    // The search tab's box and glue, kept for the window's life; goes before the model.
    std::unique_ptr<SearchTab> search_;
    // The films and series tabs' holders, kept for the window's life; go before the model.
    std::unique_ptr<VodCatalogObject> films_;
    std::unique_ptr<VodCatalogObject> series_;
    std::unique_ptr<StartFilm> startFilm_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
    // A logout, kill or Ctrl+C quits as the Quit item does; the first thing to go.
    std::unique_ptr<QuitOnSignal> signals_;
};

} // namespace ondrel
