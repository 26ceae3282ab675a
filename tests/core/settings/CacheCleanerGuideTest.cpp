/*
 * Holds a guide download halfway, clears the temporary folder and then lets the download finish.
 * The server's generator and the test body meet through a mutex, a condition variable and two
 * flags: started says that the first piece has been handed out, released lets the second one go.
 * The sync runs on a thread of its own so that the test can clear in between.
 */
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/guide/EpgSync.h"
#include "core/settings/CacheCleaner.h"
#include "tests/core/guide/GuideTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace ondrel {
namespace {

// A clear of the caches while a guide is still downloading leaves the held body in place, so
// the guide still imports.
TEST(CacheCleanerGuideTest, AClearDuringAGuideDownloadLeavesItToImport) {
    test::PrivateTemp temp;
    test::TempDir dir;
    test::ManualClock clock{1'767'225'600'000};
    CatalogStore catalog{dir.path(), clock};
    EpgStore epg{dir / EpgStore::fileName};
    Playlist playlist{.id = std::nullopt,
                      .name = "m3u",
                      .type = "M3U",
                      .url = "http://example.invalid/list.m3u",
                      .username = std::nullopt,
                      .password = std::nullopt,
                      .enabled = true,
                      .fromPanel = false,
                      .createdAt = 1};
    playlist.id = catalog.addPlaylist(playlist);
    // The programmes below name channel "a", and this row gives the catalog a channel with that
    // guide id.
    catalog.pool().write([&](db::Connection& c) {
        Channel{.id = "1:a",
                .playlistId = *playlist.id,
                .num = 1,
                .name = "A",
                .streamUrl = "http://x/a",
                .epgChannelId = "a"}
            .insert(c);
    });

    // Declared before the server, so these outlive it: the generator uses them by reference.
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    bool released = false;
    int piece = 0;
    const std::vector<std::string> pieces{
        "<?xml version=\"1.0\"?>\n<tv>\n",
        "<programme start=\"20240301120000 +0000\" stop=\"20240301123000 +0000\" "
        "channel=\"a\"><title>One</title>"
        "</programme>\n<programme start=\"20240301123000 +0000\" stop=\"20240301130000 +0000\" channel=\"a\">"
        "<title>Two</title></programme>\n</tv>\n"};
    test::HttpTestServer server;
    test::TestResponse response;
    // Called once per piece. The first goes out at once, the second call signals and blocks until
    // released, and the call after the last piece returns nullopt to end the body.
    response.generator = [&]() -> std::optional<std::string> {
        std::unique_lock lock(mutex);
        if (piece == 1) {
            started = true;
            wake.notify_all();
            wake.wait(lock, [&] { return released; });
        }
        if (piece >= static_cast<int>(pieces.size())) return std::nullopt;
        return pieces[static_cast<size_t>(piece++)];
    };
    server.serve("/guide.xml", response);

    EpgSync sync(
        catalog, epg, [](const Playlist&) { return std::string(); }, clock);
    // Starts at a count that no import can give, so an unset result cannot pass for a real one.
    EpgSyncResult result = EpgSyncResult::importedCount(-1);
    std::thread download([&] { result = sync.sync(playlist, server.url("/guide.xml"), true); });
    {
        std::unique_lock lock(mutex);
        // The predicate covers a signal that came before this wait began.
        wake.wait(lock, [&] { return started; });
    }
    ASSERT_FALSE(temp.files().empty()) << "the body is being written";
    CacheCleaner::clear({paths::tempFolder()});
    EXPECT_FALSE(temp.files().empty()) << "the held body stays";
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    wake.notify_all();
    // The thread writes result, so it may be read only after the join.
    download.join();
    // Both programmes arrive, the second piece included, which was sent after the clear.
    EXPECT_EQ(result, EpgSyncResult::importedCount(2));
    EXPECT_EQ(epg.count(), 2);
}

} // namespace
} // namespace ondrel
