/*
 * Queues catalog changes and has each background task take and apply the one at the queue's front.
 * A task carries no change of its own, so whichever worker comes first writes the oldest.
 */
#include "core/session/vod/BookmarkWriter.h"

#include "core/catalog/CatalogStore.h"

#include <utility>

namespace ondrel {

BookmarkWriter::BookmarkWriter(CatalogStore& store, Background background)
    : queue_(std::make_shared<Queue>())
    , background_(std::move(background)) {
    queue_->store = &store;
}

void BookmarkWriter::write(Mark mark) {
    write([mark = std::move(mark)](CatalogStore& store) {
        store.applyBookmark(mark.key, mark.episode, mark.positionSec, mark.lengthSec);
    });
}

void BookmarkWriter::write(std::function<void(CatalogStore&)> change) {
    {
        std::lock_guard lock(queue_->marksLock);
        queue_->marks.push_back(std::move(change));
    }
    if (!background_) {
        writeNext(*queue_);
        return;
    }
    // The task shares the queue, so it stays valid after the writer itself is gone; the store has
    // to live as long.
    background_([queue = queue_] { writeNext(*queue); });
}

void BookmarkWriter::writeNext(Queue& queue) {
    std::lock_guard writing(queue.writeLock);
    std::function<void(CatalogStore&)> next;
    {
        // Released before the change runs, so write can append during a slow one.
        std::lock_guard lock(queue.marksLock);
        if (queue.marks.empty()) return;
        next = std::move(queue.marks.front());
        queue.marks.pop_front();
    }
    next(*queue.store);
}

} // namespace ondrel
