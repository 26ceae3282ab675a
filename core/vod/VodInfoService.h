#pragma once

namespace ondrel {

class CatalogStore;
class XtreamClient;

// The film and series detail service: the catalog's detail tables in front of the playlist's
// Xtream server. It keeps nothing but its two services, so any number of them may exist.
class VodInfoService {
public:
    VodInfoService(CatalogStore& store, XtreamClient& xtream)
        : store_(store)
        , xtream_(xtream) {}

private:
    CatalogStore& store_;
    XtreamClient& xtream_;
};

} // namespace ondrel
