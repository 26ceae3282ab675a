#pragma once

#include "core/vod/CatalogItem.h"
#include "core/vod/SeriesDetail.h"
#include "core/vod/VodInfoRow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class CatalogStore;
class Clock;
class XtreamClient;
struct XtreamServer;

// The film and series detail service: the catalog's detail tables in front of the playlist's
// Xtream server. A stored detail is used while it is fresh (fetchedAt 1 or more; a series only
// with seasons); otherwise, or when forced, it is fetched again, and whenever a fetch is
// impossible or fails the stored copy, of any age, is the answer. It keeps nothing but its
// services, so any number of them may exist; it never throws and traces nothing.
class VodInfoService {
public:
    // The clock dates each fetch.
    VodInfoService(CatalogStore& store, XtreamClient& xtream);
    VodInfoService(CatalogStore& store, XtreamClient& xtream, const Clock& clock);

    // One database read on the calling thread; a failed read counts as no row.
    std::optional<VodInfoRow> cachedVod(const std::string& contentKey) const;
    bool vodStale(const std::string& contentKey) const;
    std::optional<SeriesDetail> cachedSeries(const std::string& contentKey) const;
    bool seriesStale(const std::string& contentKey) const;

    // Blocking, for a worker thread: may wait for the server.
    std::optional<VodInfoRow> vod(const CatalogItem& film, bool force) const;
    std::optional<SeriesDetail> series(const CatalogItem& series, bool force) const;

    // The last non-empty piece of the key between ":" ('12:vod:3456' gives '3456'); none for a
    // key of colons only, or an empty one.
    static std::optional<std::string> sourceId(std::string_view contentKey);

private:
    struct Request;

    // The login of an Xtream playlist; none for any other playlist, a missing one or a failed read.
    std::optional<XtreamServer> server(int64_t playlistId) const;
    // The login and the source id, encoded for the query, of a title whose server may be asked.
    std::optional<Request> requestFor(const CatalogItem& title) const;

    CatalogStore& store_;
    XtreamClient& xtream_;
    const Clock& clock_;
};

} // namespace ondrel
