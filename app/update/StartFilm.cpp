#include "app/update/StartFilm.h"

#include "app/engine/AutoEngine.h"
#include "app/engine/VlcFilmPlayer.h"
#include "core/base/FreeMemory.h"
#include "core/trace/Trace.h"

#include <QCoreApplication>
#include <exception>

namespace ondrel {

StartFilm::StartFilm(Setup setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup)) {
    if (!setup_.log) setup_.log = [](std::string_view line) { trace::log(line); };
}

// Members go in reverse order: the coordinator before the player it observes.
StartFilm::~StartFilm() = default;

bool StartFilm::shownAtLaunch(bool selfTest, bool filmSwitch, bool reduceMotion) {
    return selfTest ? filmSwitch : !reduceMotion;
}

std::optional<std::filesystem::path> StartFilm::bundledFilm() {
    const std::filesystem::path film =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / kFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(film, error)) return std::nullopt;
    return film;
}

StartFilm::PlayerFactory StartFilm::vlcPlayers(const Clock& clock) {
    return [&clock]() -> std::unique_ptr<FilmPlayer> { return std::make_unique<VlcFilmPlayer>(clock); };
}

QObject* StartFilm::controller() const {
    return player_ ? AutoEngine::objectOf(player_->controller()) : nullptr;
}

void StartFilm::begin() {
    if (begun_) return;
    begun_ = true;
    if (setup_.reduceMotion) {
        // No film and no fade; the next turn, so that the view is complete before it goes.
        doneTimer_ = setup_.timers.once(std::chrono::milliseconds(0), [this] { finish(); });
        return;
    }
    if (setup_.makePlayer) {
        try {
            player_ = setup_.makePlayer();
        } catch (const std::exception& error) {
            // Without a player the film counts as missing: the window is revealed at once.
            setup_.log(std::string("FILM hata=") + error.what());
        }
    }
    if (player_) emit controllerChanged();
    coordinator_ = std::make_unique<StartFilmCoordinator>(setup_.timers, setup_.log);
    coordinator_->start(
        player_.get(), setup_.film,
        [this] {
            if (visible_) return;
            visible_ = true;
            emit visibleChanged();
        },
        [this] {
            fading_ = true;
            emit fadingChanged();
            doneTimer_ = setup_.timers.once(kFade, [this] { finish(); });
            // The film is over: its player and decoded pictures go now rather than with the
            // view, two seconds later while the catalog still loads; the fade shows the base
            // colour the film ends on. On the next turn, not inside the player's own report.
            playerEnd_ = setup_.timers.once(std::chrono::milliseconds(0), [this] { dropPlayer(); });
        });
}

void StartFilm::release() {
    playerEnd_.reset();
    coordinator_.reset();
    dropPlayer();
}

void StartFilm::dropPlayer() {
    if (player_) {
        player_.reset();
        emit controllerChanged();
        // The film's decoder pictures were freed into the heap, which would keep them resident
        // for the rest of the session.
        returnFreeMemory();
    }
}

void StartFilm::finish() {
    if (finished_) return;
    finished_ = true;
    emit done();
}

} // namespace ondrel
