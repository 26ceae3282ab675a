/*
 * Gives catalog tests a store in a temporary folder and on a manual clock, with shortcuts that add
 * rows and read single numbers. The store is built from the folder and the clock, so both are
 * declared before it and outlive it. Helpers that touch tables directly go through the store's
 * pool, on its write side for inserts and its read side for queries.
 */
#pragma once

#include "core/catalog/CatalogStore.h"
#include "core/lists/index/ListIndexHolder.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ondrel::test {

// A fresh catalog in a temporary folder, on a clock that moves only when told.
class CatalogFixture : public ::testing::Test {
protected:
    CatalogFixture()
        : store(std::make_unique<CatalogStore>(dir.path(), clock)) {}
    // A hints refresh queues an index build that reads this store: it must finish first.
    ~CatalogFixture() override { ListIndexHolder::shared().drain(); }

    // The old store is destroyed before the new one is built; assigning straight away would have
    // two stores open on the same folder for a moment.
    void reopen() {
        store.reset();
        store = std::make_unique<CatalogStore>(dir.path(), clock);
    }

    int64_t addXtream(const std::string& name, const std::string& user = "u",
                      const std::string& password = "p") {
        return store->addPlaylist(Playlist{.name = name,
                                           .type = "XTREAM",
                                           .url = "http://host:8080",
                                           .username = user,
                                           .password = password,
                                           .fromPanel = true,
                                           .createdAt = 1000});
    }

    // Playlist 1 and number 5 give the id 1:live:5, so the pair must be unique within a test.
    static Channel channel(int64_t playlistId, int64_t num, std::optional<std::string> group = "News",
                           bool adult = false) {
        return Channel{.id = std::to_string(playlistId) + ":live:" + std::to_string(num),
                       .playlistId = playlistId,
                       .num = num,
                       .name = "Channel " + std::to_string(num),
                       .grp = std::move(group),
                       .streamUrl = "http://host:8080/live/u/p/" + std::to_string(num) + ".ts",
                       .adult = adult};
    }

    void insert(const Channel& c) {
        store->pool().write([&](db::Connection& connection) { c.insert(connection); });
    }

    // A query without a value gives -1, which no COUNT can return, so a missing result never
    // passes for zero.
    int64_t scalar(const std::string& sql) {
        return store->pool().read([&](db::Connection& c) { return c.scalarInt(sql).value_or(-1); });
    }

    TempDir dir;
    ManualClock clock;
    std::unique_ptr<CatalogStore> store;
};

} // namespace ondrel::test
