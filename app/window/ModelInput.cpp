/*
 * Answers the input rules' questions from the application's present state and carries out their
 * commands, each call going straight on to the model, the on-screen display or the window
 * functions. Nothing is cached here, so an answer holds only for the moment of the call. The
 * player, the live session and the film session may be absent: commands to them then do nothing,
 * and questions about them get a fixed answer.
 */
#include "app/window/ModelInput.h"

#include "app/engine/AutoEngine.h"
#include "app/live/OsdState.h"
#include "app/model/AppModel.h"
#include "app/window/ModalCheck.h"
#include "app/window/WindowFullScreen.h"
#include "core/session/player/PlayerSession.h"
#include "core/session/vod/VodSession.h"

#include <QGuiApplication>
#include <QWindow>

namespace ondrel {

ModelInput::ModelInput(AppModel& model, OsdState& osd, const QWindow* window)
    : model_(model)
    , osd_(osd)
    , window_(window) {}

AutoEngine* ModelInput::engine() const {
    return model_.engine();
}

bool ModelInput::modalOpen() const {
    // The qualified name reaches the free function; unqualified, this method's own name would hide
    // it.
    return ondrel::modalOpen(window_);
}

bool ModelInput::fullscreen() const {
    return model_.fullscreen();
}

bool ModelInput::guideOpen() const {
    return model_.guideOpen();
}

bool ModelInput::pinPromptPending() const {
    return model_.parts().lock().pinPrompt().has_value();
}

bool ModelInput::panelOpen() const {
    return osd_.panelOpen();
}

bool ModelInput::catchUpPlaying() const {
    const auto& live = model_.parts().playback().live();
    // False both without a live session and with one in another mode.
    return live && live->mode() == PlayerSession::Mode::archive;
}

bool ModelInput::filmPlaying() const {
    return static_cast<bool>(model_.parts().playback().vod());
}

bool ModelInput::playerLive() const {
    const AutoEngine* engine = this->engine();
    // Without an engine the player counts as live.
    return !engine || engine->playsLive();
}

int ModelInput::playerVolume() const {
    const AutoEngine* engine = this->engine();
    // Without an engine this reports 100 and setVolume() drops its value, so the figure stays 100
    // until an engine exists.
    return engine ? engine->volume() : 100;
}

bool ModelInput::windowInSystemFullScreen() const {
    // Asks about whichever of the program's windows has the focus, not window_; with none focused
    // the answer is no.
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && focused->windowStates().testFlag(Qt::WindowFullScreen);
}

void ModelInput::closeGuide() {
    model_.setGuideOpen(false);
}

void ModelInput::pokeOsd() {
    osd_.poke();
}

void ModelInput::showVolume(int volume) {
    osd_.showVolume(volume);
}

void ModelInput::togglePause() {
    if (AutoEngine* engine = this->engine()) engine->togglePause();
}

void ModelInput::toggleMute() {
    if (AutoEngine* engine = this->engine()) engine->toggleMute();
}

void ModelInput::skip(int seconds) {
    if (AutoEngine* engine = this->engine()) engine->skip(seconds);
}

void ModelInput::setVolume(int volume) {
    if (AutoEngine* engine = this->engine()) engine->setVolume(volume);
}

void ModelInput::zap(int step) {
    model_.zap(step);
}

void ModelInput::closeFullscreen() {
    model_.closeFullscreen();
}

void ModelInput::archiveNudge(double seconds) {
    if (const auto& live = model_.parts().playback().live()) live->archiveNudge(seconds);
}

void ModelInput::archiveTogglePause() {
    if (const auto& live = model_.parts().playback().live()) live->archiveTogglePause();
}

void ModelInput::filmNudge(double seconds) {
    if (const auto& vod = model_.parts().playback().vod()) vod->nudge(seconds);
}

void ModelInput::filmTogglePause() {
    if (const auto& vod = model_.parts().playback().vod()) vod->togglePause();
}

void ModelInput::toggleWindowFullscreen() {
    // Without the qualifier the method would call itself without end.
    ondrel::toggleWindowFullscreen();
}

} // namespace ondrel
