#include "app/engine/VlcFilmPlayer.h"

#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"

#include <QUrl>

namespace ondrel {
namespace {

// The fit mode that fills the view with the picture, cropped and in its own proportions.
constexpr int kZoom = 1;

// The film is three seconds of small 720p pictures: one decoder thread keeps up with it and
// spares the pictures a thread per core holds (about 25 MB at start), and a short file cache
// suffices for a file on disk. Only this media carries them; channels and films keep theirs.
QStringList filmOptions() {
    return {QStringLiteral(":avcodec-threads=1"), QStringLiteral(":file-caching=300")};
}

} // namespace

VlcFilmPlayer::VlcFilmPlayer(const Clock& clock)
    : controller_(std::make_unique<PlayerController>(settings_, clock, /*silent=*/true)) {
    // Muted for certain: no sound device is opened for the film at all.
    controller_->useNoSoundDevice();
    controller_->setFit(kZoom);
}

VlcFilmPlayer::~VlcFilmPlayer() = default;

void VlcFilmPlayer::play(const std::filesystem::path& film, Observers observers) {
    observers_ = std::move(observers);
    connect(&controller_->view(), &VideoView::frameArrived, this, [this] {
        if (!controller_->view().latestFrame().image.isNull() && observers_.ready) observers_.ready();
    });
    connect(controller_.get(), &PlayerController::stateChanged, this, [this] {
        if (over_) return;
        const PlayerController::State state = controller_->state();
        if (state == PlayerController::State::ended) {
            over_ = true;
            if (observers_.playedToEnd) observers_.playedToEnd();
        } else if (state == PlayerController::State::error) {
            over_ = true;
            if (observers_.failed) observers_.failed();
        }
    });
    controller_->open(QUrl::fromLocalFile(QString::fromStdString(film.string())), false,
                      QStringLiteral("acilis_film_yatay"), 0, filmOptions());
}

} // namespace ondrel
