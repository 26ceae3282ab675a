/*
 * Presents one detail page model to QML: getters turn its data into Qt strings, lists and maps,
 * and changes in the model arrive through an observer that emits changed(). Actions go the other
 * way, either to the model or, for playback, to the play callback given at construction. The
 * wrapper shares ownership of the model, so the observer and the load callback must cope with the
 * model outliving it.
 */
#include "app/vod/VodDetailObject.h"

#include "app/vod/VodLists.h"
#include "core/model/vod/VodModel.h"

#include <QPointer>

namespace ondrel {
namespace {

// An absent text becomes a null QString, which QML sees as an empty string.
QString q(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

} // namespace

VodDetailObject::VodDetailObject(std::shared_ptr<VodDetailModel> detail, Play play, QObject* parent)
    : QObject(parent)
    , detail_(std::move(detail))
    , play_(std::move(play)) {
    // The field is ignored: one signal covers the whole page, so QML reads its bound values again
    // after whichever change.
    detail_->setObserver([this](VodDetailModel::Field) { emit changed(); });
}

VodDetailObject::~VodDetailObject() {
    // The observer holds a pointer to this object, and the model may live on through other owners,
    // so it is removed here.
    detail_->setObserver({});
}

QVariantMap VodDetailObject::item() const {
    return VodItemRows::map(detail_->item());
}

QVariantList VodDetailObject::seasons() const {
    QVariantList list;
    // Films, and series whose details have not arrived, have no series data and give an empty
    // list.
    if (!detail_->series()) return list;
    for (const SeasonRef& season : detail_->series()->seasons)
        list << QVariantMap{{"number", static_cast<qlonglong>(season.number)},
                            {"name", QString::fromStdString(season.name)},
                            {"episodes", static_cast<int>(season.episodes.size())}};
    return list;
}

// Lists the episodes of the selected season alone, joined with the stored progress by episode id.
// Without series data or a selected season the list is empty.
QVariantList VodDetailObject::episodes() const {
    QVariantList list;
    if (!detail_->series() || !detail_->season()) return list;
    const SeriesProgress& progress = detail_->progress();
    for (const SeasonRef& season : detail_->series()->seasons) {
        if (season.number != *detail_->season()) continue;
        for (const EpisodeRef& episode : season.episodes) {
            const auto position = progress.positions.find(episode.id);
            // A stored position of 90500 ms gives a positionSec of 90.5. Without one, positionSec
            // is 0.0 but positionMs and durationMs are invalid variants, undefined in QML, so a
            // row can tell "never stored" from "stored at zero". An unknown running time leaves
            // minutes undefined in the same way.
            list << QVariantMap{
                {"episodeId", QString::fromStdString(episode.id)},
                {"season", static_cast<qlonglong>(episode.season)},
                {"episode", static_cast<qlonglong>(episode.episode)},
                {"tag", QString::fromStdString(episode.tag())},
                {"title", QString::fromStdString(episode.displayTitle())},
                {"plot", q(episode.plot)},
                {"poster", q(episode.poster)},
                {"minutes", episode.durationMinutes()
                                ? QVariant(static_cast<qlonglong>(*episode.durationMinutes()))
                                : QVariant()},
                {"positionSec", position == progress.positions.end()
                                    ? 0.0
                                    : static_cast<double>(position->second.positionMs) / 1000.0},
                {"watched", progress.watched.contains(episode.id)},
                // The episode row's own reads: the stored share and the running time and date.
                {"positionMs", position == progress.positions.end()
                                   ? QVariant()
                                   : QVariant(static_cast<qlonglong>(position->second.positionMs))},
                {"durationMs", position == progress.positions.end()
                                   ? QVariant()
                                   : QVariant(static_cast<qlonglong>(position->second.durationMs))},
                {"durationSecs", static_cast<qlonglong>(episode.durationSecs)},
                {"releaseDate", q(episode.releaseDate)}};
        }
    }
    return list;
}

void VodDetailObject::setSeason(int season) {
    // QML passes a plain int, so a negative number stands for no season: -1 clears the selection,
    // while 0 is a season number like the others.
    detail_->setSeason(season < 0 ? std::nullopt : std::optional<int64_t>(season));
}

void VodDetailObject::setUserPickedSeason(bool picked) {
    // Setting the same value again emits nothing, which keeps a QML binding on this property from
    // looping.
    if (picked == detail_->userPickedSeason()) return;
    detail_->setUserPickedSeason(picked);
    emit changed();
}

// Describes the episode that play() and playFrom() would start; an empty map means there is none.
QVariantMap VodDetailObject::anchor() const {
    const std::optional<EpisodeRef> next = detail_->anchor();
    if (!next) return {};
    return {{"episodeId", QString::fromStdString(next->id)},
            {"season", static_cast<qlonglong>(next->season)},
            {"episode", static_cast<qlonglong>(next->episode)},
            {"tag", QString::fromStdString(next->tag())},
            {"title", QString::fromStdString(next->displayTitle())}};
}

QString VodDetailObject::primaryLabel() const {
    return QString::fromStdString(detail_->primaryLabel());
}

QString VodDetailObject::genre() const {
    return q(detail_->genre());
}

QString VodDetailObject::plot() const {
    return q(detail_->plot());
}

QString VodDetailObject::cast() const {
    return q(detail_->cast());
}

QString VodDetailObject::director() const {
    return q(detail_->director());
}

QString VodDetailObject::backdrop() const {
    return q(detail_->backdrop());
}

QString VodDetailObject::background() const {
    return q(detail_->background());
}

QStringList VodDetailObject::metaParts() const {
    QStringList parts;
    for (const std::string& part : detail_->metaParts())
        parts << QString::fromStdString(part);
    return parts;
}

void VodDetailObject::load() {
    // The load may finish after this wrapper is gone. The QPointer is then null and the signal is
    // skipped.
    QPointer<VodDetailObject> self(this);
    detail_->load([self] {
        if (self) emit self->loaded();
    });
}

// Searches the catalog model's present items and stops at the first match. A title not among them
// gives false, with no read from the store.
bool VodDetailObject::openItem(const QString& itemId) {
    const std::string id = itemId.toStdString();
    for (const CatalogItem& candidate : detail_->catalog()->items())
        if (candidate.id == id) {
            detail_->open(candidate);
            return true;
        }
    return false;
}

void VodDetailObject::play() {
    if (!play_ || !detail_->canPlay()) return;
    // The model supplies both the episode and the resume position; playFrom() differs only in
    // taking the position from the caller, unclamped.
    play_(*detail_, detail_->anchor(), detail_->resumeSec());
}

void VodDetailObject::playFrom(double fromSec) {
    if (!play_ || !detail_->canPlay()) return;
    play_(*detail_, detail_->anchor(), fromSec);
}

// Searches the episodes of the whole series, not just the selected season. An unknown id starts
// nothing.
void VodDetailObject::playEpisode(const QString& episodeId) {
    if (!play_ || !detail_->series()) return;
    const std::string id = episodeId.toStdString();
    for (const EpisodeRef& episode : detail_->series()->allEpisodes())
        if (episode.id == id) {
            const auto position = detail_->progress().positions.find(id);
            // Resumes at the stored position, converted from milliseconds: 125000 becomes 125.0
            // seconds. An episode without one starts at 0.0.
            play_(*detail_, episode,
                  position == detail_->progress().positions.end()
                      ? 0.0
                      : static_cast<double>(position->second.positionMs) / 1000.0);
            return;
        }
}

} // namespace ondrel
