#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/sources/http/XtreamError.h"
#include "core/sources/sync/SourceSync.h"
#include "core/trace/Trace.h"

#include <functional>
#include <utility>

namespace ondrel {

namespace {

// Reads the text, letting each part's pages go once the reading has passed it, and again after
// each batch of records made from it.
M3UReading readText(const std::shared_ptr<const M3UTextFile>& text, int64_t playlistId) {
    // The reading keeps the text for the records it makes later, in batches.
    M3UReading reading = M3UParser::read(text->view(), playlistId, true,
                                         [text](std::string_view part) { text->release(part); });
    text->release();
    return reading;
}

// A digest of the text, compared only with digests of earlier texts in this process; read a
// block at a time, so the text need not be resident.
uint64_t digestOf(const M3UTextFile& text) {
    uint64_t digest = 0;
    text.walk([&](std::string_view block) {
        digest = digest * 1099511628211u ^ std::hash<std::string_view>{}(block);
    });
    return digest;
}

// Counts the addresses left out for their scheme; the addresses themselves are never traced.
void traceUnplayable(int64_t playlistId, const M3UReading& reading) {
    if (reading.unplayable() > 0)
        trace::log("M3U liste=" + std::to_string(playlistId) +
                   " oynatilamaz_adres=" + std::to_string(reading.unplayable()));
}

} // namespace

void SourceSync::clearM3uMemo() {
    std::lock_guard guard(m3uLock_);
    m3uMemo_.clear();
    textMemo_.reset();
    failedText_.reset();
}

void SourceSync::dropWritten(int64_t playlistId, M3UMemo::Part part) {
    // The next section writes other tables: the pages of this one need not stay cached, nor
    // stay beside the records the drop may make.
    store_.pool().releaseCaches();
    std::lock_guard guard(m3uLock_);
    m3uMemo_.drop(playlistId, part);
}

void SourceSync::forgetM3uFailure() {
    std::lock_guard guard(m3uLock_);
    failedText_.reset();
}

M3UShrinkStore& SourceSync::shrinkStore() {
    std::lock_guard guard(m3uLock_);
    if (!shrinkStore_)
        shrinkStore_ =
            std::make_unique<M3UShrinkStore>(store_.pool().path().parent_path() / M3UShrinkStore::fileName);
    return *shrinkStore_;
}

SourceSync::M3USource SourceSync::m3uSource(const Playlist& playlist, const Cancel& cancel) {
    const int64_t pid = playlist.id.value_or(0);
    {
        std::lock_guard guard(m3uLock_);
        if (const M3UMemo::Kept hit = m3uMemo_.get(pid, playlist.url, clockMs()); hit.catalog)
            return {hit.catalog->fp, hit.catalog, nullptr, hit.withChannels, hit.withFilms};
        if (textMemo_ && textMemo_->playlistId == pid && textMemo_->url == playlist.url &&
            clockMs() - textMemo_->atMs < M3UMemo::lifetimeMs)
            return {textMemo_->fp, nullptr, textMemo_->text};
        if (failedText_ && failedText_->playlistId == pid && failedText_->url == playlist.url &&
            clockMs() - failedText_->atMs < M3UMemo::lifetimeMs)
            std::rethrow_exception(failedText_->error);
    }
    try {
        return fetchM3uSource(playlist, cancel);
    } catch (...) {
        std::lock_guard guard(m3uLock_);
        failedText_ = FailedText{pid, playlist.url, clockMs(), std::current_exception()};
        throw;
    }
}

SourceSync::M3USource SourceSync::fetchM3uSource(const Playlist& playlist, const Cancel& cancel) {
    const int64_t pid = playlist.id.value_or(0);
    const std::shared_ptr<const M3UTextFile> text = M3UFetch::getTextFile(http_, playlist.url, cancel);

    int64_t oldRows = 0;
    if (playlist.id) {
        try {
            oldRows = store_.count("channel", pid) + store_.count("vod", pid) + store_.count("series", pid);
        } catch (...) {
            // Without the stored counts the guard stands aside rather than failing the sync.
            oldRows = 0;
        }
    }

    const uint64_t digest = digestOf(*text);
    std::optional<TextMark> known;
    if (playlist.id) {
        std::lock_guard guard(m3uLock_);
        auto it = textMarks_.find(pid);
        if (it != textMarks_.end() && it->second.url == playlist.url && it->second.digest == digest &&
            it->second.size == text->view().size())
            known = it->second;
    }
    if (known) {
        // The very text accepted last time: the guard judges the totals its parse gave.
        M3UFetch::guardShrink(pid, known->fp, known->total, oldRows, manualSync(), shrinkStore(), clockMs());
        std::lock_guard guard(m3uLock_);
        textMemo_ = TextMemo{pid, playlist.url, clockMs(), text, known->fp};
        return {known->fp, nullptr, text};
    }

    M3UReading reading = readText(text, pid);
    if (playlist.id && reading.valid() && m3uSectionsUpToDate(pid, versionedFp(reading.fingerprint()))) {
        // Every section stored is this text's and none writes: its records are not made at all.
        M3UFetch::guardShrink(pid, reading.fingerprint(), reading.total(), oldRows, manualSync(),
                              shrinkStore(), clockMs());
        std::lock_guard guard(m3uLock_);
        textMemo_ = TextMemo{pid, playlist.url, clockMs(), text, reading.fingerprint()};
        textMarks_[pid] =
            TextMark{playlist.url, digest, text->view().size(), reading.fingerprint(), reading.total()};
        return {reading.fingerprint(), nullptr, text};
    }

    M3UFetch::checkReading(reading, playlist.id, oldRows, manualSync(), shrinkStore(), clockMs());
    const int64_t fp = reading.fingerprint();
    const int64_t total = reading.total();
    traceUnplayable(pid, reading);
    // The records are made a section at a time, as each is written (parsedM3u).
    std::lock_guard guard(m3uLock_);
    m3uMemo_.put(pid, playlist.url, clockMs(), text, std::move(reading));
    if (playlist.id) textMarks_[pid] = TextMark{playlist.url, digest, text->view().size(), fp, total};
    const M3UMemo::Kept kept = m3uMemo_.get(pid, playlist.url, clockMs());
    return {fp, kept.catalog, nullptr};
}

bool SourceSync::m3uSectionsUpToDate(int64_t playlistId, int64_t fingerprint) const {
    try {
        for (const auto& [kind, table] : {std::pair{"live", "channel"}, {"vod", "vod"}, {"series", "series"}})
            if (!upToDate(store_.syncState(playlistId, kind), fingerprint, store_.count(table, playlistId)))
                return false;
        return true;
    } catch (...) {
        // Unreadable states: the sections judge for themselves, from a full parse.
        return false;
    }
}

std::shared_ptr<const M3UCatalog> SourceSync::m3uCatalog(const Playlist& playlist, const Cancel& cancel) {
    return parsedM3u(playlist, cancel, true, true, true);
}

std::shared_ptr<const M3UCatalog> SourceSync::m3uForFilms(const Playlist& playlist, const Cancel& cancel) {
    return parsedM3u(playlist, cancel, false, true, false);
}

std::shared_ptr<const M3UCatalog> SourceSync::m3uForSeries(const Playlist& playlist, const Cancel& cancel) {
    return parsedM3u(playlist, cancel, false, false, true);
}

std::shared_ptr<const M3UCatalog> SourceSync::parsedM3u(const Playlist& playlist, const Cancel& cancel,
                                                        bool withChannels, bool withFilms, bool withSeries) {
    const int64_t pid = playlist.id.value_or(0);
    for (int attempt = 0;; ++attempt) {
        M3USource source = m3uSource(playlist, cancel);
        // A part asked for again after it was freed: the playlist is downloaded again.
        if ((withChannels && !source.withChannels) || (withFilms && !source.withFilms))
            source = fetchM3uSource(playlist, cancel);
        if (!source.catalog) {
            // A known text that a section needs in full after all: read it now, once per refresh.
            M3UReading reading = readText(source.text, pid);
            if (!reading.valid()) throw XtreamError("Invalid M3U body");
            traceUnplayable(pid, reading);
            std::lock_guard guard(m3uLock_);
            m3uMemo_.put(pid, playlist.url, clockMs(), source.text, std::move(reading));
            source.catalog = m3uMemo_.get(pid, playlist.url, clockMs()).catalog;
        }
        // Only the memo holds the parse while the parts asked for are made into it.
        const M3UCatalog* kept = std::exchange(source.catalog, nullptr).get();
        M3UMemo::Kept made = m3uMemo_.complete(pid, playlist.url, kept, withChannels, withFilms, withSeries);
        // An overlapping refresh of another playlist took the memo meanwhile: download again.
        if (made.catalog || attempt == 2) {
            if (!made.catalog) throw XtreamError("Invalid M3U body");
            return made.catalog;
        }
    }
}

} // namespace ondrel
