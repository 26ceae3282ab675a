#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ondrel {

class CatalogStore;

// Hands a session's catalog writes (bookmarks, the end of a film or episode, the recently
// watched mark) to the catalog writer off the main thread, which then never waits on the
// writer's lock while a sync holds a transaction. They land in the order they were handed over,
// even on a pool of several workers; work queued on the pool runs before it goes, so a last
// bookmark handed over at the end still lands.
class BookmarkWriter {
public:
    struct Mark {
        std::string key;
        bool episode = false;
        double positionSec = 0;
        std::optional<double> lengthSec;
    };
    using Background = std::function<void(std::function<void()>)>;

    // Without a background runner the marks are written at once.
    BookmarkWriter(CatalogStore& store, Background background);

    void write(Mark mark);
    void write(std::function<void(CatalogStore&)> change);

private:
    struct Queue {
        CatalogStore* store = nullptr;
        std::mutex marksLock;
        std::deque<std::function<void(CatalogStore&)>> marks;
        // Held across one write, so the marks leave the queue and land one at a time.
        std::mutex writeLock;
    };
    static void writeNext(Queue& queue);

    std::shared_ptr<Queue> queue_;
    Background background_;
};

} // namespace ondrel
