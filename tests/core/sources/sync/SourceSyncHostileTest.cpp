/*
 * Gives whole syncs damaged or leftover input: a name that is not UTF-8, a body that is not JSON,
 * and old files in the temp folder. The tests check what was stored, logged or deleted afterwards.
 */
#include "tests/core/sources/SourceSyncTestPanel.h"
#include "core/base/Paths.h"

#include <algorithm>

using namespace ondrel;
using namespace ondrel::test;
namespace fs = std::filesystem;

namespace {

using SourceSyncHostileTest = SyncFixture;

TEST_F(SourceSyncHostileTest, NameInAnotherEncodingLoadsTheWholeLiveList) {
    // The byte E9 is é in Latin-1 but invalid UTF-8 here, so each one is stored as U+FFFD and the
    // rest of the list still loads.
    panel.setRaw("get_live_streams",
                 "[{\"stream_id\": 1, \"name\": \"T\xE9l\xE9 5\", \"num\": 1, \"category_id\": \"1\"},"
                 " {\"stream_id\": 2, \"name\": \"Two\", \"num\": 2, \"category_id\": \"1\"}]");
    panel.set("get_live_categories", categoryList({{1, "France"}}));

    const SyncReport report = sync.updateList(pid, false, true, [](uint64_t) {}, {});

    EXPECT_EQ(report.channels.total, 2);
    EXPECT_EQ(panel.calls("get_live_streams"), 1u);
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(store->channelsAll(pid).front().name, "T\uFFFDl\uFFFD 5");
}

TEST_F(SourceSyncHostileTest, SystemLogCarriesNoAnswerBytes) {
    panel.setRaw("get_live_streams", "[{\"stream_id\": 1, \"name\": s3cret\xE9}]");

    sync.updateList(pid, false, true, [](uint64_t) {}, {});

    // Checked first, because the loop below would pass on an empty log without testing anything.
    ASSERT_FALSE(logLines.empty());
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find('\xE9'), std::string::npos) << line;
    }
}

TEST_F(SourceSyncHostileTest, SyncStartSweepsLeftoversOfAKilledRun) {
    const fs::path folder = paths::tempFolder();
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : {"epg-OLD.xml", "xmltv-OLD.download", "sy_dl_OLD"}) {
        writeFile(folder / name, "left behind");
        // Set after the write, which would reset the time. Age decides: the recent file shares a
        // prefix with a swept one but stays.
        fs::last_write_time(folder / name, longAgo);
    }
    writeFile(folder / "sy_dl_RECENT", "in use");

    sync.updateList(pid, false, false);

    for (const char* name : {"epg-OLD.xml", "xmltv-OLD.download", "sy_dl_OLD"})
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(folder / "sy_dl_RECENT"));
}

} // namespace
