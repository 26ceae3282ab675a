#pragma once

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace ondrel {

class AppModel;
class CanvasMeasure;
class Clock;
class InputFilter;
class LiveCardState;
class LogoFetch;
class ModelInput;
class OsdState;
class OverlayRules;
class Preferences;
class ReportSheet;
class ThemePalette;
class TimerSource;

// What the main window's views share for the whole run: the colour theme, design units,
// icons, the logo fetch, the on-screen display state, and the window's input filter.
class ViewServices {
public:
    ViewServices(AppModel& model, const Preferences& prefs, const Clock& clock, TimerSource& timers);
    ~ViewServices();
    ViewServices(const ViewServices&) = delete;
    ViewServices& operator=(const ViewServices&) = delete;

    // Before the window loads: "theme", "design", "logos", "osd", "overlayRules", "liveCardState"
    // and "reportSheet" for the
    // views, the icon images "image://simge/...", the LogoView type of "Ondrel.Views" and the
    // overlay's types of "Ondrel.Live".
    void attach(QQmlEngine& engine);
    // The player's key, mouse and wheel handling on the window.
    void attach(QQuickWindow& window);

    ThemePalette& theme() { return *theme_; }
    OsdState& osd() { return *osd_; }
    LogoFetch& logos() { return *logos_; }
    InputFilter& input() { return *input_; }

private:
    AppModel& model_;
    std::unique_ptr<ThemePalette> theme_;
    std::unique_ptr<CanvasMeasure> design_;
    std::unique_ptr<LogoFetch> logos_;
    std::unique_ptr<OsdState> osd_;
    std::unique_ptr<OverlayRules> overlayRules_;
    std::unique_ptr<InputFilter> input_;
    // The live status cards' decisions, shared by the preview and the full-window player.
    std::unique_ptr<LiveCardState> liveCards_;
    // The connection-report sheet over the full-window video.
    std::unique_ptr<ReportSheet> reportSheet_;
    std::unique_ptr<ModelInput> target_;
};

} // namespace ondrel
