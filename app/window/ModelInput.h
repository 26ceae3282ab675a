/*
 * Declares the bridge between the input rules and the running program: the rules work through the
 * InputTarget interface, and this class answers and acts through the model, the display state and
 * the window it was given. It owns none of the three.
 */
#pragma once

#include "core/model/window/InputTarget.h"

#include <QPointer>
#include <QWindow>

namespace ondrel {

class AppModel;
class OsdState;
class AutoEngine;

// The input rules' target in the program: the application model with its player, sessions
// and PIN prompt, the on-screen display and the main window.
class ModelInput final : public InputTarget {
public:
    ModelInput(AppModel& model, OsdState& osd, const QWindow* window);

    bool modalOpen() const override;
    bool fullscreen() const override;
    bool guideOpen() const override;
    bool pinPromptPending() const override;
    bool panelOpen() const override;
    bool catchUpPlaying() const override;
    bool filmPlaying() const override;
    bool playerLive() const override;
    int playerVolume() const override;
    bool windowInSystemFullScreen() const override;

    void closeGuide() override;
    void pokeOsd() override;
    void showVolume(int volume) override;
    void togglePause() override;
    void toggleMute() override;
    void skip(int seconds) override;
    void setVolume(int volume) override;
    void zap(int step) override;
    void closeFullscreen() override;
    void archiveNudge(double seconds) override;
    void archiveTogglePause() override;
    void filmNudge(double seconds) override;
    void filmTogglePause() override;
    void toggleWindowFullscreen() override;

private:
    // Null while the model has no player, so callers check it on each use.
    AutoEngine* engine() const;

    // Held by reference: the model and the display state must outlive this object.
    AppModel& model_;
    OsdState& osd_;
    // Becomes null by itself once the window is destroyed, so modalOpen() does not pass on a
    // dangling pointer.
    QPointer<const QWindow> window_;
};

} // namespace ondrel
