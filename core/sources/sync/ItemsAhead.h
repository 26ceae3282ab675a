#pragma once

#include "core/sources/sync/CatalogWriter.h"
#include "core/sources/xtream/XtreamCatalog.h"

#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace ondrel {

// What a film or series section needs before its write: the panel's answer and the ids and
// content hashes stored for the section (absent when they were not read).
struct ItemsDownload {
    XtreamRawCatalog raw;
    std::optional<std::vector<CatalogWriter::IdHash>> stored;
};

// The film and then the series section's download and stored pairs, made on a thread of
// their own while the live section is parsed and written. A failure is kept for its section
// to report; what no section takes is removed with the object.
class ItemsAhead {
public:
    using Prepare = std::function<ItemsDownload(bool films)>;
    explicit ItemsAhead(Prepare prepare)
        : prepare_(std::move(prepare))
        , thread_([this] {
            deliver(filmsPromise_, true);
            deliver(seriesPromise_, false);
        }) {}
    ~ItemsAhead() { thread_.join(); }
    ItemsAhead(const ItemsAhead&) = delete;
    ItemsAhead& operator=(const ItemsAhead&) = delete;

    std::future<ItemsDownload>& films() { return films_; }
    std::future<ItemsDownload>& series() { return series_; }

private:
    void deliver(std::promise<ItemsDownload>& promise, bool films) {
        try {
            promise.set_value(prepare_(films));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }

    Prepare prepare_;
    std::promise<ItemsDownload> filmsPromise_;
    std::promise<ItemsDownload> seriesPromise_;
    std::future<ItemsDownload> films_ = filmsPromise_.get_future();
    std::future<ItemsDownload> series_ = seriesPromise_.get_future();
    std::thread thread_; // last: starts once the rest exists
};

} // namespace ondrel
