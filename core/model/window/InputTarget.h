#pragma once

namespace ondrel {

// What the player's input rules read and call: the model, the on-screen display, the player,
// the sessions and the window. The application serves it from its model; tests record.
class InputTarget {
public:
    virtual ~InputTarget() = default;

    // A modal window or dialog is open: typing belongs to it.
    virtual bool modalOpen() const = 0;
    virtual bool fullscreen() const = 0;
    virtual bool guideOpen() const = 0;
    virtual bool pinPromptPending() const = 0;
    // A side panel of the full-window overlay is open.
    virtual bool panelOpen() const = 0;
    // A live session plays a catch-up programme.
    virtual bool catchUpPlaying() const = 0;
    // A film or episode session exists.
    virtual bool filmPlaying() const = 0;
    virtual bool playerLive() const = 0;
    virtual int playerVolume() const = 0;
    // The application's focused window is in the system full screen.
    virtual bool windowInSystemFullScreen() const = 0;

    virtual void closeGuide() = 0;
    virtual void pokeOsd() = 0;
    virtual void showVolume(int volume) = 0;
    virtual void togglePause() = 0;
    virtual void toggleMute() = 0;
    virtual void skip(int seconds) = 0;
    virtual void setVolume(int volume) = 0;
    virtual void zap(int step) = 0;
    virtual void closeFullscreen() = 0;
    virtual void archiveNudge(double seconds) = 0;
    virtual void archiveTogglePause() = 0;
    virtual void filmNudge(double seconds) = 0;
    virtual void filmTogglePause() = 0;
    virtual void toggleWindowFullscreen() = 0;
};

} // namespace ondrel
