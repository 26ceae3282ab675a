/*
 * Builds the core and then the parts that work on it, and passes calls between them both ways.
 * Requests from the core arrive through the CoreParts overrides and go on to the part that handles
 * them. A published field travels from the core's observer to the parts first and then to the
 * outside observer.
 */
#include "core/model/Model.h"

#include <string_view>
#include <utility>

namespace ondrel {

Model::Model(Setup setup)
    : stopPlayer_(std::move(setup.stopPlayer)) {
    // Handed out before core_ and parts_ exist, so a request made while the core is being built
    // finds parts_ null and reaches no part.
    setup.core.parts = this;
    std::function<std::string(std::string_view)> text = setup.core.text;
    if (!text) text = [](std::string_view key) { return std::string(key); };
    Preferences& prefs = setup.core.prefs;
    MainQueue& main = setup.core.main;
    const Clock& clock = setup.core.clock;
    TimerSource& timers = setup.core.timers;
    // The text function is copied and the references are taken before this line, because
    // setup.core must not be relied on after the move.
    core_ = std::make_unique<AppCore>(std::move(setup.core));
    parts_ = std::make_unique<ModelParts>(ModelContext{.core = *core_,
                                                       .prefs = prefs,
                                                       .main = main,
                                                       .clock = clock,
                                                       .timers = timers,
                                                       .text = std::move(text),
                                                       .lang = std::move(setup.lang)},
                                          std::move(setup.parts));
    // Needed even with no outside observer: this is what connects the core's field changes to the
    // parts.
    setObserver({});
}

Model::~Model() {
    // The parts hold work that reads the core; they stop before it. The core's own ending
    // then reaches no parts.
    parts_.reset();
    core_.reset();
}

void Model::setObserver(std::function<void(ModelState::Field)> observer) {
    core_->setObserver([this, observer = std::move(observer)](ModelState::Field field) {
        parts_->fieldChanged(field);
        if (observer) observer(field);
    });
}

void Model::play(const Channel& channel) {
    if (parts_) parts_->playback().play(channel);
}

void Model::stopPlayback() {
    if (parts_) parts_->playback().endSessions();
    stopPlayer();
}

void Model::refreshNow() {
    if (parts_) parts_->guide().refreshNow();
}

void Model::loadFavs() {
    if (parts_) parts_->favorites().loadFavs();
}

void Model::loadPrograms() {
    if (parts_) parts_->guide().loadPrograms();
}

bool Model::vodActive() const {
    return parts_ && parts_->playback().vod() != nullptr;
}

void Model::endLive() {
    if (parts_) parts_->playback().endLive();
}

void Model::stopPlayer() {
    if (stopPlayer_) stopPlayer_();
}

} // namespace ondrel
