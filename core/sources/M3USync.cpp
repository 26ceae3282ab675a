/*
 * Gives a playlist's M3U catalog either from a short-lived memo or by fetching, parsing and
 * checking the text afresh. The stored row count is passed to that check together with a shrink
 * store, made on first use. Both the memo and the creation of that store are guarded by m3uLock_.
 */
#include "base/Clock.h"
#include "catalog/CatalogStore.h"
#include "db/Database.h"
#include "sources/SourceSync.h"

namespace ondrel {

void SourceSync::clearM3uMemo() {
    std::lock_guard guard(m3uLock_);
    m3uMemo_.clear();
}

M3UShrinkStore& SourceSync::shrinkStore() {
    std::lock_guard guard(m3uLock_);
    if (!shrinkStore_)
        shrinkStore_ =
            std::make_unique<M3UShrinkStore>(store_.pool().path().parent_path() / M3UShrinkStore::fileName);
    return *shrinkStore_;
}

std::shared_ptr<const M3UCatalog> SourceSync::m3uCatalog(const Playlist& playlist) {
    const int64_t pid = playlist.id.value_or(0);
    {
        // The inner scope frees the lock before the slow fetch and before shrinkStore() takes it
        // again below. Two callers that both miss may therefore each fetch and parse.
        std::lock_guard guard(m3uLock_);
        if (auto hit = m3uMemo_.get(pid, playlist.url, clockMs())) return hit;
    }
    const std::string text = M3UFetch::getText(http_, playlist.url);

    int64_t oldRows = 0;
    if (playlist.id) {
        try {
            oldRows = store_.count("channel", pid) + store_.count("vod", pid) + store_.count("series", pid);
        } catch (...) {
            // Without the stored counts the guard stands aside rather than failing the sync.
            oldRows = 0;
        }
    }
    auto catalog = std::make_shared<const M3UCatalog>(
        M3UFetch::checkedCatalog(text, playlist.id, oldRows, manualSync(), shrinkStore(), clockMs()));

    std::lock_guard guard(m3uLock_);
    m3uMemo_.put(pid, playlist.url, clockMs(), catalog);
    return catalog;
}

} // namespace ondrel
