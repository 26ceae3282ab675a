/*
 * Moves the session from one title to another: at the end of playback, by a step, or by a pick
 * from a list. A switch hands over the old title's write first, then sets the new title, puts
 * lastGood_ back to 0 and calls openCurrent. When nothing follows at the end, the session marks
 * itself finished and asks to exit.
 */
#include "core/catalog/CatalogStore.h"
#include "core/session/vod/VodSession.h"
#include "core/vod/VodTitle.h"

namespace ondrel {

// None without an episode or detail, or when the list lacks the playing id.
std::optional<size_t> VodSession::index() const {
    if (!episode() || !detail) return std::nullopt;
    const std::vector<EpisodeRef> all = detail->allEpisodes();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == episode()->id) return i;
    return std::nullopt;
}

std::string VodSession::subtitleText() const {
    return episode() ? VodTitle::clean(item().name) : std::string();
}

void VodSession::onEnded() {
    if (finished_) return;
    if (const std::optional<EpisodeRef> ended = episode()) {
        // The id is copied out because episode may move on before the write runs.
        bookmarks_.write([key = ended->id](CatalogStore& catalog) { catalog.finishEpisode(key); });
        // The automatic continuation stays within the season.
        if (const std::optional<size_t> i = index()) {
            const std::vector<EpisodeRef> all = detail->allEpisodes();
            // The last episode of a season ends playback here, whereas step makes no such check
            // and goes on into the next season.
            if (*i + 1 < all.size() && all[*i + 1].season == ended->season) {
                episode.set(all[*i + 1]);
                lastGood_ = 0;
                openCurrent(0);
                return;
            }
        }
    } else {
        bookmarks_.write([key = item().id](CatalogStore& catalog) { catalog.clearResume(key); });
    }
    finished_ = true;
    wantsExit.set(true);
}

void VodSession::step(int delta) {
    const std::optional<size_t> i = index();
    if (i) {
        const std::vector<EpisodeRef> all = detail->allEpisodes();
        // Signed, so a step back from the first episode gives -1 and is refused instead of
        // wrapping.
        const int64_t j = static_cast<int64_t>(*i) + delta;
        if (j >= 0 && j < static_cast<int64_t>(all.size())) {
            saveBookmark();
            episode.set(all[static_cast<size_t>(j)]);
            lastGood_ = 0;
            openCurrent(0);
            return;
        }
    }
    showDisplay();
}

void VodSession::playEpisode(const EpisodeRef& ep) {
    panel.set(std::nullopt);
    if (episode() && episode()->id == ep.id) {
        showDisplay();
        return;
    }
    saveBookmark();
    episode.set(ep);
    lastGood_ = 0;
    position.set(0);
    duration.set(0);
    openCurrent(0);
}

void VodSession::playFilm(const CatalogItem& film) {
    panel.set(std::nullopt);
    if (film.id == item().id || !film.streamUrl) {
        showDisplay();
        return;
    }
    // Saved while the old film is still current; refreshFav below reads item, so it has to follow
    // the change.
    saveBookmark();
    item.set(film);
    lastGood_ = 0;
    position.set(0);
    duration.set(0);
    refreshFav();
    readFilmLength();
    // Picked in the player's list, not through the catalog, so the mark is written here.
    bookmarks_.write([film](CatalogStore& catalog) { catalog.touchRecent(film); });
    openCurrent(0);
}

} // namespace ondrel
