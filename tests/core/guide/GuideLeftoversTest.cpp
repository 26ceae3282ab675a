#include "core/guide/GuideLeftovers.h"

#include "GuideTestSupport.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/guide/EpgStore.h"
#include "core/guide/EpgSync.h"
#include "core/records/Channel.h"
#include "tests/support/Eventually.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// A catalog with one M3U playlist whose channel has a guide id, in a folder of its own.
struct Catalog {
    explicit Catalog(const fs::path& folder)
        : store(folder, clock)
        , epg(folder / EpgStore::fileName) {
        playlist.id = store.addPlaylist(playlist);
        store.pool().write([&](db::Connection& c) {
            Channel{.id = "1:a",
                    .playlistId = *playlist.id,
                    .num = 1,
                    .name = "A",
                    .streamUrl = "http://example.invalid/a",
                    .epgChannelId = "a"}
                .insert(c);
        });
    }
    EpgSyncResult import(const std::string& url) {
        EpgSync sync(store, epg, {}, clock);
        return sync.refreshIfStale(playlist, url, true);
    }

    test::ManualClock clock{1'767'225'600'000};
    CatalogStore store;
    EpgStore epg;
    Playlist playlist{
        .name = "m3u", .type = "M3U", .url = "http://example.invalid/list.m3u", .enabled = true};
};

// The guide downloads of every instance, each in its own temporary folder. An import that starts
// sweeps the folders of killed ones, so a folder may go while it is read: it then holds nothing.
std::vector<fs::path> guideFiles() {
    std::vector<fs::path> found;
    for (const auto& run : fs::directory_iterator(paths::sharedTempFolder())) {
        std::error_code gone;
        if (!run.is_directory(gone)) continue;
        for (fs::directory_iterator entry(run.path(), gone), end; !gone && entry != end;
             entry.increment(gone))
            if (entry->path().filename().string().starts_with(GuideLeftovers::kDownloadPrefix))
                found.push_back(entry->path());
    }
    return found;
}

// Every import the test starts runs beside one that is still downloading.
uint16_t startServer(std::unique_ptr<test::ForkedChild>& process) {
    return test::serveInOwnProcess(process, [](test::HttpTestServer& server) {
        test::TestResponse drip =
            test::TestResponse::text("<?xml version=\"1.0\"?>\n<tv>" + std::string(1 << 20, ' '));
        // About a minute: the running import must outlast every import the test starts after it.
        drip.dripBytes = 512;
        drip.dripIntervalMs = 30;
        server.serve("/slow.xml", drip);
        server.serve("/guide.xml", test::TestResponse::text("<?xml version=\"1.0\"?>\n<tv></tv>\n"));
    });
}

class GuideLeftoversTest : public ::testing::Test {
protected:
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Starts an import in a process of its own and waits until its download has begun.
    std::unique_ptr<test::ForkedChild> startImport(const std::string& name) {
        const fs::path folder = temp.path() / name;
        fs::create_directory(folder);
        auto child = std::make_unique<test::ForkedChild>([&] { Catalog(folder).import(url("/slow.xml")); });
        EXPECT_TRUE(test::eventually([&] { return hasFileOf(child->pid()); })) << name;
        return child;
    }
    static bool hasFileOf(pid_t pid) {
        const std::string owner = std::string(GuideLeftovers::kDownloadPrefix) + std::to_string(pid) + "-";
        for (const fs::path& file : guideFiles())
            if (file.filename().string().starts_with(owner)) return true;
        return false;
    }

    test::PrivateTemp temp;
    std::unique_ptr<test::ForkedChild> serverProcess;
    const uint16_t port = startServer(serverProcess);
};

TEST_F(GuideLeftoversTest, AnImportRemovesTheFilesOfKilledImportsAndNoneOfARunningOne) {
    const auto running = startImport("running");
    pid_t lastKilled = 0;
    for (int i = 0; i < 10; ++i) {
        const auto killed = startImport("killed-" + std::to_string(i));
        lastKilled = killed->pid();
        killed->kill();
        ASSERT_TRUE(hasFileOf(lastKilled)) << "a killed import never removes its download";
        // Each import, as it starts, took what the one killed before it had left.
        EXPECT_EQ(guideFiles().size(), 2u) << i;
    }
    ASSERT_TRUE(hasFileOf(running->pid()));

    fs::create_directory(temp.path() / "here");
    Catalog here(temp.path() / "here");
    EXPECT_EQ(here.import(url("/guide.xml")), EpgSyncResult::importedCount(0));

    EXPECT_FALSE(hasFileOf(lastKilled));
    EXPECT_TRUE(hasFileOf(running->pid())) << "an import that still runs keeps its download";
    EXPECT_EQ(guideFiles().size(), 1u);
}

TEST_F(GuideLeftoversTest, OnlyGuideFilesOfGoneProcessesGo) {
    const fs::path folder = paths::tempFolder();
    pid_t gone = 0;
    {
        test::ForkedChild child([] {});
        gone = child.pid();
    }
    const std::string dead = std::to_string(gone);
    const std::string self = std::to_string(::getpid());
    for (const std::string& name : std::vector<std::string>{
             "xmltv-" + dead + "-u.download", "epg-" + dead + "-u.xml", "xmltv-" + self + "-u.download",
             "epg-1-u.xml", "xmltv-OLD.download", "epg-" + dead + "-u.json", "sy_dl_" + dead})
        test::writeFile(folder / name, "x");
    EXPECT_EQ(GuideLeftovers::removeDeadRuns(folder), 2u);
    EXPECT_FALSE(fs::exists(folder / ("xmltv-" + dead + "-u.download")));
    EXPECT_FALSE(fs::exists(folder / ("epg-" + dead + "-u.xml")));
    EXPECT_TRUE(fs::exists(folder / ("xmltv-" + self + "-u.download"))) << "this process's own";
    EXPECT_TRUE(fs::exists(folder / "epg-1-u.xml")) << "process 1 runs";
    EXPECT_TRUE(fs::exists(folder / "xmltv-OLD.download")) << "left to the hourly sweep";
}

} // namespace
} // namespace ondrel
