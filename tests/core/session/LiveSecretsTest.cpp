#include "core/db/Database.h"
#include "core/net/UrlCoding.h"
#include "core/session/refusal/ContainerMemory.h"
#include "tests/core/session/LiveSessionSupport.h"
#include "tests/support/TraceCapture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

constexpr const char* kUser = "qx7SweepUser";
constexpr const char* kPassword = "qx7SweepPass";

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool holdsSecret(std::string_view text) {
    return text.find(kUser) != std::string_view::npos || text.find(kPassword) != std::string_view::npos;
}

// An M3U playlist whose addresses carry the account, over real stores in temporary files: the
// preference file, the catalog and the guide. What the session does with its channels leaves
// the account in the playlist's own rows only.
class LiveSecretsTest : public LiveSessionTest {
protected:
    void SetUp() override {
        prefs = std::make_unique<FilePreferences>(prefsFile);
        m3u.id = store->addPlaylist(m3u);
        for (Channel* c : {&own, &hd, &sd}) {
            c->playlistId = *m3u.id;
            c->id = std::to_string(*m3u.id) + ":" + c->streamUrl;
        }
        store->pool().write([&](db::Connection& c) {
            for (const Channel& ch : {own, hd, sd})
                ch.insert(c);
        });
    }

    static Channel named(const std::string& name, int64_t num, const std::string& file) {
        return Channel{.num = num,
                       .name = name,
                       .grp = "Sport",
                       .streamUrl =
                           std::string("http://127.0.0.1:9/play/") + kUser + "/" + kPassword + "/" + file,
                       .catOrder = num};
    }

    void playing(double position, bool picturesMove) {
        counters.displayedPictures += picturesMove ? 12 : 0;
        counters.decodedAudio += 20;
        counters.readBytes += 125'000;
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                                               .position = position,
                                                               .firstFrame = true,
                                                               .streamInfo = counters});
        halfSecond();
    }
    bool lastOpenIs(const Channel& c) const {
        return !opens().empty() && opens().back().ends_with(c.streamUrl);
    }

    // Every text of every row of a database file, with the table it came from and whether the
    // row belongs to the playlist.
    struct Cell {
        std::string table;
        bool playlistsOwn = false;
        std::string text;
    };
    std::vector<Cell> cells(const std::filesystem::path& file) const {
        std::vector<Cell> out;
        db::Connection connection(file, true);
        std::vector<std::string> tables;
        connection.query("SELECT name FROM sqlite_master WHERE type = 'table'",
                         [&](const db::Row& row) { tables.push_back(row.text("name")); });
        for (const std::string& table : tables) {
            // The table names come from the file itself.
            connection.query("SELECT * FROM \"" + table + "\"", [&](const db::Row& row) {
                const bool own = (table == "playlist" && row.optInt64("id") == m3u.id) ||
                                 (table == "channel" && row.optInt64("playlistId") == m3u.id);
                for (int i = 0; i < row.columnCount(); ++i)
                    if (const std::optional<std::string> text = row.optTextAt(i))
                        out.push_back({table, own, *text});
            });
        }
        return out;
    }

    const std::filesystem::path prefsFile = dir.path() / "prefs" / "preferences.json";
    Playlist m3u{.name = "Sweep",
                 .type = "M3U",
                 .url = std::string("http://127.0.0.1:9/get.php?username=") + kUser +
                        "&password=" + kPassword + "&type=m3u_plus",
                 .createdAt = 2};
    Channel own = named("Sport One", 5, "5.ts");
    Channel hd = named("Sport One HD", 6, "6.ts");
    Channel sd = named("Sport One SD", 8, "8.ts");
    StreamInfo counters = [] {
        StreamInfo i = described("h264", "aac");
        i.videoW = 1280;
        i.videoH = 720;
        return i;
    }();
    ManualMainQueue probes; // the non-media probe's worker, never run here
};

TEST_F(LiveSecretsTest, TheAccountStaysInThePlaylistsOwnRowsThroughRefusalPictureContainerAndCopy) {
    TraceCapture trace;
    // What an earlier version stored with the ids in the clear: the channel's container, and a
    // refused and a static copy of another address.
    const int64_t later = clock.wallMs() + 3'600'000;
    prefs->set("container_memory",
               std::to_string(*m3u.id) + "\x01" + own.id + "\x01HLS\x01" + std::to_string(later));
    const std::string oldScope = net::pathSegmentEncoded(own.id);
    prefs->set("refused_sources", oldScope + "\x01" + "1a2b:40\x01" + std::to_string(later));
    prefs->set("k100_suspects", oldScope + "\x01" + "3c4d:40\x01" + std::to_string(later));

    const auto session =
        LiveSession::make(engine, *store, epg, m3u, own, std::nullopt, services(), programParts(probes));
    pump();
    session->start();
    // The remembered container, read in its old form: the HLS form of the address opens.
    const std::string hls = *NonMediaBody::otherContainerUrl(own.streamUrl);
    ASSERT_TRUE(opens().back().ends_with(hls)) << opens().back();
    for (double position = 1; position < 3; position += 0.5)
        playing(position, true);
    ASSERT_TRUE(session->everPlayed());

    // Tuned again later, it is refused at once: the copy nearest in number opens. (Right after
    // its own connection closed, a refusal would be waited out as the ghost of that one.)
    session->playChannel(sd, false);
    clock.advance(20'000);
    session->playChannel(own, false);
    engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.error = ErrorBucket::http(403)});
    halfSecond();
    ASSERT_TRUE(lastOpenIs(hd)) << opens().back();
    // The copy plays and its picture stands: the next copy opens.
    for (double position = 1; position < 5; position += 0.5)
        playing(position, true);
    for (double position = 5; position < 20 && !lastOpenIs(sd); position += 0.5)
        playing(position, false);
    ASSERT_TRUE(lastOpenIs(sd)) << opens().back();
    EXPECT_EQ(trace.count("OndrelPlayer K-100: kopya durağan → şüpheli"), 1u);
    for (double position = 1; position < 5; position += 0.5)
        playing(position, true);
    session->end();
    pump();
    static_cast<FilePreferences&>(*prefs).sync();

    const std::string stored = fileText(prefsFile);
    EXPECT_FALSE(holdsSecret(stored)) << stored;
    // The marks were written again, and the earlier lines with them, under the hashed id.
    const std::string hashed = *session->key().stored(own.id);
    EXPECT_NE(prefs->text("container_memory").value_or("").find("\x01" + hashed + "\x01HLS\x01"),
              std::string::npos);
    EXPECT_NE(prefs->text("refused_sources").value_or("").find(hashed + "\x01" + "1a2b:40\x01"),
              std::string::npos);
    EXPECT_NE(prefs->text("k100_suspects").value_or("").find(hashed + "\x01" + "3c4d:40\x01"),
              std::string::npos);
    for (const std::filesystem::path& file : {store->pool().path(), dir.path() / "epg.sqlite"})
        for (const Cell& cell : cells(file))
            EXPECT_TRUE(cell.playlistsOwn || !holdsSecret(cell.text))
                << file << " " << cell.table << ": " << cell.text;
    for (const char* suffix : {"", "-wal"})
        EXPECT_FALSE(holdsSecret(fileText(dir.path() / (std::string("epg.sqlite") + suffix)))) << suffix;
    for (const std::string& line : trace.lines())
        EXPECT_FALSE(holdsSecret(line)) << line;
}

} // namespace
} // namespace ondrel::test
