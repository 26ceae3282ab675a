/*
 * Runs a whole first sync against a local HTTP server and reduces what it wrote to one digest per
 * table. A test writes generated input files, which the server's routes hand out; firstSync() adds
 * the playlist, syncs it and reads the database back; expectDigests() compares the result with
 * literals. Fixed generator options, a manual clock and a fresh directory make runs repeatable,
 * and values that depend on the server's port are replaced before they are digested. A digest that
 * differs points to changed rows, row order or columns, or to changed input.
 */
#include "bench/gen/M3uGen.h"
#include "bench/gen/XtreamGen.h"
#include "core/base/Hex.h"
#include "core/base/Sha256.h"
#include "core/catalog/CatalogListInput.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/lists/index/ListIndex.h"
#include "core/sources/sync/SourceSync.h"
#include "core/sources/xtream/XtreamClient.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace ondrel;
using namespace ondrel::test;

// The first sync of a large generated M3U playlist and of a large generated Xtream account,
// every table of the catalog and the list index built from it pinned by one digest each. It
// keeps the way the records reach the writer free to change while the catalog written stays
// the same, row by row: kinds, groups, copies, catch-up attributes and all.
namespace {

namespace fs = std::filesystem;

// A digest over text given piece by piece, folded every megabyte so no table is held whole.
class Digest {
public:
    // A unit separator ends each piece, so "ab", "c" and "a", "bc" give different digests.
    void add(std::string_view piece) {
        pending_.append(piece);
        pending_ += '\x1f';
        // The threshold is part of the result: where the text is cut for folding decides the
        // digest of a table above one megabyte, so another limit would change those literals.
        if (pending_.size() > (1u << 20)) fold();
    }
    // Strings and char pointers convert equally well to a string_view and to an optional string;
    // without this overload and the next such calls would be ambiguous.
    void add(const std::string& text) { add(std::string_view(text)); }
    void add(const char* text) { add(std::string_view(text)); }
    void add(const std::optional<std::string>& value) {
        // The prefix keeps null apart from text: null is "-", an empty text is "=", and a stored
        // "-" becomes "=-".
        if (value)
            add("=" + *value);
        else
            add(std::string_view("-"));
    }
    void endRow() {
        pending_ += '\n';
        ++rows_;
    }
    // The row count in front tells at once whether rows were gained or lost or only their content
    // changed. Call this once and last: it folds what is pending, and another call would fold
    // again and give another value.
    std::string hex() {
        fold();
        std::string out = std::to_string(rows_) + ":";
        for (unsigned char byte : state_)
            appendHexByte(out, byte);
        return out;
    }

private:
    // Chains the blocks: the new state is the SHA-256 of the old state followed by the pending
    // text. The first state is empty, so text that is folded only once gives its plain SHA-256.
    void fold() {
        const std::array<unsigned char, 32> next =
            sha256(std::string(state_.begin(), state_.end()) + pending_);
        state_.assign(next.begin(), next.end());
        pending_.clear();
    }

    std::vector<unsigned char> state_;
    std::string pending_;
    // Counts endRow() calls, the heading row of a table digest included.
    size_t rows_ = 0;
};

class FirstSyncGolden : public ::testing::Test {
protected:
    FirstSyncGolden() {
        // The routes look up the file when a request arrives, so a test may set the paths after
        // construction, as long as it does so before firstSync().
        server.route("GET", "/list.m3u", [this](const RecordedRequest&) { return fileAnswer(m3uFile); });
        server.route("GET", "/player_api.php", [this](const RecordedRequest& r) {
            const std::string action = r.queryParam("action").value_or("");
            auto it = xtreamFiles.find(action);
            // An action without a prepared file gets an empty JSON list rather than an error.
            return it == xtreamFiles.end() ? TestResponse::text("[]") : fileAnswer(it->second);
        });
    }

    static TestResponse fileAnswer(const fs::path& file) {
        TestResponse response;
        response.file = file;
        return response;
    }

    // The first sync of the playlist into a fresh catalog, and the digest of each table and
    // of the list index after it.
    std::map<std::string, std::string> firstSync(const Playlist& playlist) {
        // The directory belongs to the fixture, so the catalog is fresh only for the first call
        // within a test.
        CatalogStore store(data.path(), clock);
        XtreamClient xtream;
        xtream.onServerTime = nullptr;
        SourceSync sync(store, xtream, ChannelAliases{}, clock);
        // No index is rebuilt during the sync; indexDigest() builds one from the finished catalog.
        sync.setIndexRebuild([](CatalogStore&, int64_t, const ChannelAliases&) {});
        const int64_t pid = store.addPlaylist(playlist);
        // The manual clock is moved by a fixed step, so times taken from it are the same in each
        // run.
        clock.advance(60'000);
        const SyncReport report = sync.updateList(pid, false, false);
        EXPECT_FALSE(report.failed);
        // Failed parts are listed apart from the overall flag. ADD_FAILURE does not stop the test,
        // so a failed part is named along with the tables whose digests it upsets.
        for (const SyncFailure& failure : report.failures)
            ADD_FAILURE() << failure.part << ": " << failure.error;

        std::map<std::string, std::string> digests;
        std::vector<std::string> tables;
        store.pool().read([&](db::Connection& c) {
            // The tables come from the schema, not from a list here: a new table is digested too
            // and then fails for having no known value. SQLite's own tables and _migrations are
            // left out.
            c.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                    "AND name <> '_migrations' ORDER BY name",
                    [&](const db::Row& row) { tables.push_back(row.text("name")); });
            for (const std::string& table : tables)
                digests[table] = tableDigest(c, table);
        });
        digests["list index"] = indexDigest(store, pid);
        return digests;
    }

    // The loopback port changes from run to run; the addresses are written without it.
    std::optional<std::string> withoutPort(std::optional<std::string> value) const {
        const std::string origin = server.url("");
        if (!value) return value;
        // The search resumes where the replacement was made, which also covers a text with several
        // addresses. It ends because the new text does not contain the origin.
        for (size_t at = value->find(origin); at != std::string::npos; at = value->find(origin, at))
            value->replace(at, origin.size(), "http://panel");
        return value;
    }

    // The stored content hash covers addresses with the port: the digest takes whether it is the
    // hash of the row's content rather than its value.
    static std::optional<int64_t> hashOfContent(const std::string& table, const db::Row& row) {
        if (table == "channel") return CatalogWriter::channelHash(Channel::fromRow(row));
        if (table == "vod") return CatalogWriter::vodHash(Vod::fromRow(row));
        if (table == "series") return CatalogWriter::seriesHash(Series::fromRow(row));
        // Nothing is recomputed for other tables. An empty optional compares unequal to any
        // number, so a contentHash there would be digested as it stands.
        return std::nullopt;
    }

    std::string tableDigest(db::Connection& c, const std::string& table) {
        Digest digest;
        std::vector<std::string> columns;
        // cid is the column's position, so columns[i] names the value at index i of the SELECT *
        // below.
        c.query(
            "SELECT name FROM pragma_table_info(?) ORDER BY cid",
            [&](const db::Row& row) { columns.push_back(row.text("name")); }, table);
        // The column names form the first row. A renamed, added or moved column thus changes the
        // digest even of an empty table, and the counts in the literals are one above the number
        // of rows.
        for (const std::string& column : columns)
            digest.add(column);
        digest.endRow();
        // Without an ORDER BY the row order would not be guaranteed, and the digest depends on it.
        c.query("SELECT * FROM `" + table + "` ORDER BY rowid", [&](const db::Row& row) {
            for (size_t i = 0; i < columns.size(); ++i) {
                const int at = static_cast<int>(i);
                // The constant leaves the content of these two columns unchecked; the row and its
                // other columns still count.
                if (table == "xtream_memo" && (columns[i] == "context" || columns[i] == "body"))
                    digest.add("ofPanel"); // made from the panel's address, port and all
                else if (columns[i] == "contentHash" && !row.isNullAt(at) &&
                         hashOfContent(table, row) == row.int64At(at))
                    digest.add("ofContent");
                else
                    digest.add(withoutPort(row.optTextAt(at)));
            }
            digest.endRow();
        });
        return digest.hex();
    }

    // The list index the catalog feeds: every group of the three sections and the decoded
    // names of each live channel.
    std::string indexDigest(CatalogStore& store, int64_t pid) {
        ListIndexHolder::Input input = catalogListInput(store, pid).read().input;
        const ListIndex::Ptr index =
            ListIndex::build(pid, std::move(input.channels), input.films, input.series, ChannelAliases{}, 1);
        // No heading row is added here, so the count in front is that of groups plus live
        // channels.
        Digest digest;
        for (int section : {Section::live, Section::film, Section::serie})
            for (const GroupTable::Ptr& g : index->groups(section)) {
                // The adult flag enters as a word or as an empty text. Either way it takes a slot,
                // so the fields behind it stay in place.
                for (const std::string& text : {g->id, g->raw, std::to_string(g->order), g->clean,
                                                g->cleanGroup, g->chip, std::string(g->adult ? "adult" : "")})
                    digest.add(text);
                digest.add(g->prefix);
                digest.add(g->displayCode());
                digest.endRow();
            }
        // The name lists run parallel to list(): index i means the same channel in each. Without a
        // live layer only the groups are digested.
        if (const std::shared_ptr<const LiveLayer>& live = index->live())
            for (size_t i = 0; i < live->count(); ++i) {
                digest.add(live->list()[i].id);
                for (const std::string_view text :
                     {live->cleanName()[i], live->tvName()[i], live->normName()[i], live->variantKey()[i]})
                    digest.add(text);
                const std::optional<std::string_view> family = live->family()[i];
                // Goes in as an optional string, so that a channel without a family differs from
                // one with an empty family.
                digest.add(family ? std::optional<std::string>(*family) : std::nullopt);
                digest.endRow();
            }
        return digest.hex();
    }

    // Compares in both directions: a table with no known digest fails against "(none)", and a
    // known one that was not produced is reported by the second loop. Neither loop stops at a
    // difference, so one run names the tables to look at.
    static void expectDigests(const std::map<std::string, std::string>& got,
                              const std::map<std::string, std::string>& known) {
        for (const auto& [table, value] : got)
            EXPECT_EQ(value, known.count(table) ? known.at(table) : "(none)") << "table " << table;
        for (const auto& [table, value] : known)
            EXPECT_TRUE(got.count(table)) << "table " << table << " missing";
    }

    TempDir inputs;
    TempDir data;
    ManualClock clock;
    HttpTestServer server;
    fs::path m3uFile;
    std::map<std::string, fs::path> xtreamFiles;
};

TEST_F(FirstSyncGolden, LargeM3uPlaylistWritesTheKnownCatalog) {
    m3uFile = inputs.path() / "list.m3u";
    // The seed and the entry count fix the generated text; changing either would call for new
    // literals.
    bench::writeM3u(m3uFile, bench::M3uGenOptions{.entries = 100'000, .seed = 1});
    const auto digests =
        firstSync(Playlist{.name = "Bench", .type = "M3U", .url = server.url("/list.m3u"), .createdAt = 1});
    // 45237 for channel means 45236 channels after the heading row. A table with 1 in front is
    // empty, such as favorite, resume and watched, which this sync does not fill. series and
    // series_info have 237 rows each.
    expectDigests(
        digests,
        {
            {"catalog_favorite", "1:aace015f44766fdfddbfe82ef4ef7d5ca5cb606d03eabdb1917f2f4320bda70a"},
            {"catalog_recent", "1:8508f5dc6628cb14e48ed8eef5431c74cdb070efbc139dba115db7bd9ca6df8f"},
            {"channel", "45237:3b3b36d0978f56f9ce003df0d3531aeeeb76ad88262956b2e88f175ccea5b80b"},
            {"fav_list", "1:34e5a7c9ee36acb5e34ac17d69efc27af8ddf805df8fa0954ea341cabf2bb7c6"},
            {"favorite", "1:9d9dbde8c566b937b65a30255865b6385c29024b79a79134f1095eb296d93022"},
            {"list index", "45310:8e19fe8c3a9567e08263cc30c9ebc052a06a313330f0ffe96eff8e3f2e3ef02d"},
            {"playlist", "2:2c2418e4861ba8a1f5dda9bdc7f748847c03b33f870ce1c83c47f59e1ae277f4"},
            {"resume", "1:8de0953d3512d1870f129e7b234b63c197a6e3f7038a2e650d21a47e85002681"},
            {"series", "238:3218ab470c838c2b54e8550088a753483b1a723381f19d11259d921129ff769a"},
            {"series_info", "238:bc56d70f754cb19109a168b492ebc77cda551104bdcc0954289fce967ba045ab"},
            {"store_meta", "2:adb44ba3ab3af2b2b151d398832e2f27dd3ee2e75732b0e3341af8101cc6b86f"},
            {"sync_state", "6:7b80ba7fd9446cb23f79b6b6e7b1d3a0be645805383a38a581587d20b0c7625b"},
            {"vod", "25047:237370e764074020d8a5f56c9c7da365e231dc54567181af122d6034669a91a1"},
            {"vod_info", "1:d4055f5ac95b19f19a7d9e62ec17724748d1db79ea4ef6b8518f8ec8d4fa5b45"},
            {"watched", "1:7154205ad54bb6ae86cb06d761ea1505490ff4a22fcdbf1b742acc876a3e554d"},
            {"xtream_memo", "1:ca28390ef1240c5d7d14434d763dde23ebde84a04fce0c3d5343e4708c11566e"},
        });
}

TEST_F(FirstSyncGolden, LargeXtreamAccountWritesTheKnownCatalog) {
    using bench::XtreamSection;
    // These counts reappear in the literals plus one for the heading row: 50001 for channel,
    // 100001 for vod and 20001 for series. The number of rows stored thus equals the number of
    // streams asked for.
    const bench::XtreamGenOptions live{.streams = 50'000}, films{.streams = 100'000},
        series{.streams = 20'000};
    for (const auto& [section, options, streams, categories] :
         {std::tuple{XtreamSection::Live, live, "get_live_streams", "get_live_categories"},
          std::tuple{XtreamSection::Vod, films, "get_vod_streams", "get_vod_categories"},
          std::tuple{XtreamSection::Series, series, "get_series", "get_series_categories"}}) {
        // The key is the action name of the request, by which the route finds the file. Streams
        // and categories of a section are generated from the same options.
        xtreamFiles[streams] = inputs.path() / (std::string(streams) + ".json");
        xtreamFiles[categories] = inputs.path() / (std::string(categories) + ".json");
        bench::writeXtreamStreams(xtreamFiles[streams], section, options);
        bench::writeXtreamCategories(xtreamFiles[categories], section, options);
    }
    const auto digests = firstSync(Playlist{.name = "Bench",
                                            .type = "XTREAM",
                                            .url = server.url("/"),
                                            .username = "user",
                                            .password = "secret",
                                            .createdAt = 1});
    // Here series_info stays empty, unlike after the M3U sync, and xtream_memo holds three rows.
    // Tables that are empty in both tests carry the same digest in both lists, since only their
    // column names are digested.
    expectDigests(
        digests,
        {
            {"catalog_favorite", "1:aace015f44766fdfddbfe82ef4ef7d5ca5cb606d03eabdb1917f2f4320bda70a"},
            {"catalog_recent", "1:8508f5dc6628cb14e48ed8eef5431c74cdb070efbc139dba115db7bd9ca6df8f"},
            {"channel", "50001:e8ed03dfd2f825f113f0a1a151ce062997e8ad76e817041cf44fae12a2ffa6e4"},
            {"fav_list", "1:34e5a7c9ee36acb5e34ac17d69efc27af8ddf805df8fa0954ea341cabf2bb7c6"},
            {"favorite", "1:9d9dbde8c566b937b65a30255865b6385c29024b79a79134f1095eb296d93022"},
            {"list index", "50240:4525cfb2cb0def4650c2cc64754e7c66e08a88e05ba5cde10265b8e056ed47aa"},
            {"playlist", "2:017e93fec65341f6815daa1a4fab000b45e8b96c8173cb5573a3f86ab89d59f3"},
            {"resume", "1:8de0953d3512d1870f129e7b234b63c197a6e3f7038a2e650d21a47e85002681"},
            {"series", "20001:f1bb051b814773ac875e9b246f6d40ea72fb9f58a4803633bf51fc4d973f67b9"},
            {"series_info", "1:1846985d2ab36278deb061f786100fe2a06cab34f5c736b16d1f4eaf3b28668e"},
            {"store_meta", "2:adb44ba3ab3af2b2b151d398832e2f27dd3ee2e75732b0e3341af8101cc6b86f"},
            {"sync_state", "6:8741af4d3153c6602018749d421bb8402316bcba49ed62eddfc82af2aa55fd03"},
            {"vod", "100001:17f70fc855c4e6a28b5dd65816161cb31fde1353e271daa6278fd13afd394624"},
            {"vod_info", "1:d4055f5ac95b19f19a7d9e62ec17724748d1db79ea4ef6b8518f8ec8d4fa5b45"},
            {"watched", "1:7154205ad54bb6ae86cb06d761ea1505490ff4a22fcdbf1b742acc876a3e554d"},
            {"xtream_memo", "4:68f14d6b066670049b1fb838c94daaf7ca4f2be149c9e88b6225494b1737d84a"},
        });
}

} // namespace
