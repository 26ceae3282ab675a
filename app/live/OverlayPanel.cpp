/*
 * Builds the rows and title of one overlay side panel and carries out the choice of a row in a
 * film's panel. changed() is the hub: it computes the panel into shown_, lets the row model diff
 * it and announces a new title. kind_ selects the panel; with a film session, audio, subs and list
 * come from that session, otherwise audio and subs come from the track lists handed in. act() maps
 * a row back to a track, episode or film.
 */
#include "app/live/OverlayPanel.h"

#include "app/live/OverlayValues.h"
#include "app/player/VodSessionObject.h"
#include "core/program/L10n.h"
#include "core/session/vod/FilmPanelRows.h"
#include "core/session/vod/VodSession.h"

#include <QVariantList>
#include <QVariantMap>

namespace ondrel {
namespace {

using OverlayValues::qt;

QVariant optional(const std::optional<std::string>& text) {
    return text ? QVariant(qt(*text)) : QVariant();
}

std::vector<PanelRows::Track> tracks(const QVariant& value) {
    std::vector<PanelRows::Track> out;
    for (const QVariant& item : OverlayValues::plain(value).toList()) {
        const QVariantMap m = item.toMap();
        out.push_back({m.value("id").toInt(), m.value("name").toString().toStdString()});
    }
    return out;
}

std::string text(std::string_view key) {
    return L10n::t(key);
}

} // namespace

PanelRowsModel::PanelRowsModel(Source source, QObject* parent)
    : LiveRowsBase(parent)
    , source_(std::move(source)) {}

int PanelRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PanelRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= rows_.size()) return {};
    const PanelRows::Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case RowIdRole:
        return qt(row.id);
    case LabelRole:
        return qt(row.label);
    case HeaderRole:
        return optional(row.header);
    case DetailRole:
        return optional(row.detail);
    case OnRole:
        return row.on;
    default:
        return {};
    }
}

QHash<int, QByteArray> PanelRowsModel::roleNames() const {
    return {{RowIdRole, "rowId"},
            {LabelRole, "label"},
            {HeaderRole, "header"},
            {DetailRole, "detail"},
            {OnRole, "on"}};
}

void PanelRowsModel::refresh() {
    apply(rows_, source_());
}

OverlayPanel::OverlayPanel(QObject* parent)
    : QObject(parent)
    , rows_([this] { return shown_.rows; }) {}

void OverlayPanel::setKind(const QString& kind) {
    // Leaving the list drops the cached films, so the next opening asks the session again. Both
    // fields go together, as filmsOf_ tells whose films films_ holds.
    if (kind != QLatin1String("list")) {
        filmsOf_ = nullptr;
        films_.clear();
    }
    update(kind_, kind);
}

QObject* OverlayPanel::film() const {
    return film_.data();
}

void OverlayPanel::setFilm(QObject* film) {
    auto* object = qobject_cast<VodSessionObject*>(film);
    if (object == film_) return;
    // The old film is cut off first, or its changes would keep redrawing this panel after the
    // switch.
    disconnect(filmChanged_);
    film_ = object;
    if (object) filmChanged_ = connect(object, &VodSessionObject::changed, this, &OverlayPanel::changed);
    changed();
}

VodSession* OverlayPanel::session() const {
    return film_ ? film_->session().get() : nullptr;
}

// Caches the film list per session: panelFilms() is called when the session differs from filmsOf_,
// not on each redraw. A session without that callback gets an empty list, cached the same way.
const std::vector<CatalogItem>& OverlayPanel::films() {
    const VodSession* s = session();
    if (s != filmsOf_) {
        filmsOf_ = s;
        films_ = s && s->panelFilms ? s->panelFilms() : std::vector<CatalogItem>{};
    }
    return films_;
}

bool OverlayPanel::filmPanel() const {
    return session() && (kind_ == QLatin1String("audio") || kind_ == QLatin1String("subs") ||
                         kind_ == QLatin1String("list"));
}

// The meaning of arg depends on the panel: for audio and subs it is a track id, for a series the
// index into allEpisodes(), otherwise the index into films(). A track id that is not found or an
// index past the end does nothing.
void OverlayPanel::act(int row) {
    VodSession* s = session();
    const auto& rows = rows_.rows();
    if (!s || !filmPanel() || row < 0 || static_cast<size_t>(row) >= rows.size()) return;
    // A copy: each choice redraws the rows.
    const PanelRows::Row picked = rows[static_cast<size_t>(row)];
    const auto at = static_cast<size_t>(std::max<int64_t>(picked.arg, 0));
    const auto withId = [&picked](const std::vector<MediaTrack>& tracks) -> std::optional<MediaTrack> {
        for (const MediaTrack& track : tracks)
            if (track.id == picked.arg) return track;
        return std::nullopt;
    };
    if (kind_ == QLatin1String("audio")) {
        if (const std::optional<MediaTrack> track = withId(s->audioTracks())) s->chooseAudio(*track);
    } else if (kind_ == QLatin1String("subs")) {
        // The two fixed rows are recognised by id before any track lookup, so their arg plays no
        // part.
        if (picked.id == "s-rule") {
            PanelRows::toggleSubRule(*s);
            // The rule lives in the preferences, which the session does not publish.
            changed();
        } else if (picked.id == "s-off") {
            s->chooseSub(std::nullopt);
        } else if (const std::optional<MediaTrack> track = withId(s->subTracks())) {
            s->chooseSub(*track);
        }
    } else if (s->isSeries()) {
        if (!s->detail) return;
        const std::vector<EpisodeRef> all = s->detail->allEpisodes();
        if (at < all.size()) s->playEpisode(all[at]);
    } else {
        // A copy: playing the film redraws this panel.
        const std::vector<CatalogItem> list = films();
        if (at < list.size()) s->playFilm(list[at]);
    }
}

// The session's panels are tested before the handed-in ones of the same kind; the other way round,
// a film would show the wrong tracks. An unknown or empty kind gives an empty panel.
PanelRows::Panel OverlayPanel::panel() const {
    if (const VodSession* s = session(); s && kind_ == QLatin1String("audio"))
        return PanelRows::filmAudio(*s, text);
    if (const VodSession* s = session(); s && kind_ == QLatin1String("subs"))
        return PanelRows::filmSubs(*s, text);
    // This method is const and cannot fill the cache, so it takes films_ only when they belong to
    // this session; changed() calls films() beforehand for that.
    if (const VodSession* s = session(); s && kind_ == QLatin1String("list"))
        return PanelRows::filmList(*s, filmsOf_ == s ? films_ : std::vector<CatalogItem>{}, text);
    if (kind_ == QLatin1String("audio")) return PanelRows::audio(tracks(audioTracks_), currentAudio_, text);
    if (kind_ == QLatin1String("subs")) return PanelRows::subs(tracks(subTracks_), currentSub_, text);
    if (kind_ == QLatin1String("archive"))
        return PanelRows::archive(channelName_.toStdString(), OverlayValues::events(archiveEvents_),
                                  OverlayValues::event(archiveEvent_), L10n::code());
    if (kind_ == QLatin1String("recent"))
        return PanelRows::recent(OverlayValues::recents(recent_), OverlayValues::texts(nowTitles_), text);
    // The film list belongs to the film session; without one it has no rows.
    if (kind_ == QLatin1String("list")) return {text("I18n.secFilme"), {}};
    return {};
}

// The order counts: films() fills the cache that panel() reads, panel() fills shown_, and
// rows_.refresh() reads shown_. The title is announced last, when the rows already match it.
void OverlayPanel::changed() {
    emit inputChanged();
    if (session() && kind_ == QLatin1String("list")) films();
    shown_ = panel();
    rows_.refresh();
    const QString title = qt(shown_.title);
    if (title != title_) {
        title_ = title;
        emit titleChanged();
    }
}

qint64 OverlayPanel::arg(int row) const {
    const auto& rows = rows_.rows();
    // A row outside the current list gets -1 instead of an arg.
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return -1;
    return rows[static_cast<size_t>(row)].arg;
}

} // namespace ondrel
