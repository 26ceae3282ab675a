#include "GuideTestSupport.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/guide/EpgStore.h"
#include "core/guide/EpgSync.h"
#include "core/records/Channel.h"
#include "tests/support/Eventually.h"
#include "tests/support/ManualClock.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kChannels = {"a", "b", "c"};
constexpr int kPerChannel = 6'000;
constexpr int64_t kWhole = 3 * kPerChannel;

// A guide of one-minute programmes from 2026-01-01 on, every one titled `title`.
std::string guide(const std::string& title) {
    std::string body = "<?xml version=\"1.0\"?>\n<tv>\n";
    char line[200];
    for (int i = 0; i < kPerChannel; ++i) {
        const int day = 1 + i / 1440, hour = i % 1440 / 60, minute = i % 60;
        const int end = i + 1;
        for (const std::string& channel : kChannels) {
            std::snprintf(
                line, sizeof line,
                "<programme start=\"202601%02d%02d%02d00 +0000\" stop=\"202601%02d%02d%02d00 +0000\" "
                "channel=\"%s\"><title>%s</title></programme>\n",
                day, hour, minute, 1 + end / 1440, end % 1440 / 60, end % 60, channel.c_str(), title.c_str());
            body += line;
        }
    }
    return body + "</tv>\n";
}

// The catalog and guide of a folder, opened as a start of the program opens them: the first
// opening makes the playlist, every later one finds it.
struct Start {
    explicit Start(const fs::path& folder)
        : store(folder, clock)
        , epg(folder / EpgStore::fileName) {
        const std::vector<Playlist> stored = store.playlists();
        if (!stored.empty()) {
            playlist = stored.front();
            return;
        }
        playlist.id = store.addPlaylist(playlist);
        store.pool().write([&](db::Connection& c) {
            for (size_t i = 0; i < kChannels.size(); ++i)
                Channel{.id = "1:" + kChannels[i],
                        .playlistId = *playlist.id,
                        .num = static_cast<int64_t>(i + 1),
                        .name = kChannels[i],
                        .streamUrl = "http://example.invalid/" + kChannels[i],
                        .epgChannelId = kChannels[i]}
                    .insert(c);
        });
    }
    EpgSyncResult refresh(const std::string& url, bool force) {
        return EpgSync(store, epg, {}, clock).refreshIfStale(playlist, url, force);
    }

    // Every start runs at the same moment, well inside the time a guide stays fresh.
    test::ManualClock clock{1'767'225'600'000};
    CatalogStore store;
    EpgStore epg;
    Playlist playlist{
        .name = "m3u", .type = "M3U", .url = "http://example.invalid/list.m3u", .enabled = true};
};

// Programmes of that title in the guide file, read beside a running import.
int64_t programmesTitled(const fs::path& file, const std::string& title) {
    sqlite3* db = nullptr;
    int64_t count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM epg_event WHERE title = ?", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, title.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

class GuideKilledImportTest : public ::testing::Test {
protected:
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    test::PrivateTemp temp;
    std::unique_ptr<test::ForkedChild> serverProcess;
    const uint16_t port = test::serveInOwnProcess(serverProcess, [](test::HttpTestServer& server) {
        server.serve("/old.xml", test::TestResponse::text(guide("old")));
        server.serve("/new.xml", test::TestResponse::text(guide("new")));
    });
};

// An import killed at any point of its writes leaves a guide the next start does not take as
// fresh: it imports again and ends with the whole guide.
TEST_F(GuideKilledImportTest, TheNextStartImportsAgainAfterAKilledImport) {
    ASSERT_NE(port, 0);
    std::mt19937 random(78);
    std::uniform_int_distribution<int64_t> point(1, kWhole - 1);
    for (int round = 0; round < 5; ++round) {
        const fs::path folder = temp.path() / ("round-" + std::to_string(round));
        fs::create_directory(folder);
        const fs::path file = folder / EpgStore::fileName;
        // A whole guide, fresh, then a refresh of it killed after some of its programmes.
        ASSERT_EQ(Start(folder).refresh(url("/old.xml"), true), EpgSyncResult::importedCount(kWhole));
        const int64_t killAt = point(random);
        {
            test::ForkedChild refresh([&] { Start(folder).refresh(url("/new.xml"), true); });
            ASSERT_TRUE(test::eventually([&] { return programmesTitled(file, "new") >= killAt; },
                                         std::chrono::seconds(60)))
                << round;
            refresh.kill();
        }
        const int64_t written = programmesTitled(file, "new");

        Start next(folder);
        const EpgSyncResult result = next.refresh(url("/new.xml"), false);
        if (written < kWhole) {
            EXPECT_EQ(result, EpgSyncResult::importedCount(kWhole)) << round << ": killed after " << written;
        } else {
            // The import had written everything; it may have ended before it was killed.
            EXPECT_TRUE(result == EpgSyncResult::fresh() || result == EpgSyncResult::importedCount(kWhole))
                << round;
        }
        EXPECT_EQ(programmesTitled(file, "new"), kWhole) << round;
        EXPECT_EQ(next.epg.count(), kWhole) << round;
        EXPECT_EQ(next.refresh(url("/new.xml"), false), EpgSyncResult::fresh()) << round;
    }
}

} // namespace
} // namespace ondrel
