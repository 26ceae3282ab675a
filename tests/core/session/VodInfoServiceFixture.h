#pragma once

#include "core/catalog/CatalogStore.h"
#include "core/session/vod/VodInfoService.h"
#include "core/sources/xtream/XtreamClient.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ondrel::test {

// A real catalog file in a temporary folder and a detail service on a clock that moves only
// when told; the Xtream server is the test's own.
class VodInfoServiceFixture : public ::testing::Test {
protected:
    VodInfoServiceFixture()
        : store(dir.path(), clock)
        , service(store, xtream, clock) {}

    int64_t addPlaylist(const std::string& type, const std::string& url, const std::string& user,
                        const std::string& password) {
        return store.addPlaylist(Playlist{.name = type + " list",
                                          .type = type,
                                          .url = url,
                                          .username = user,
                                          .password = password,
                                          .createdAt = 1000});
    }

    static CatalogItem item(CatalogKind kind, int64_t playlistId, const std::string& key) {
        return CatalogItem{.id = key, .kind = kind, .playlistId = playlistId, .name = "Title " + key};
    }

    TempDir dir;
    ManualClock clock;
    CatalogStore store;
    XtreamClient xtream;
    VodInfoService service;
};

} // namespace ondrel::test
