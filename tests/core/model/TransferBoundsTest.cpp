/*
 * Starts a core on a folder with one stored playlist, lets it download from a local HTTP server
 * and reads the outcome from its trace lines. The server answers with bodies that are too large,
 * too slow or just small enough, while a preference sets the bound under test. An unstamped
 * playlist leads to the playlist download, a stamped one to the guide. The panel tests skip the
 * stored list and let the real panel client ask the server. The last tests destroy the core in the
 * middle of a download and time it.
 */
#include "core/guide/EpgSync.h"
#include "core/net/Http.h"
#include "core/settings/UpdateStrategy.h"
#include "core/sources/panel/PanelClient.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/HttpTestServer.h"

#include <chrono>
#include <filesystem>
#include <zlib.h>

// The program's own clients against servers on loopback: each transfer setting of the
// preferences reaches the download it bounds, and the quit stops every download at once.
namespace ondrel::test {
namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

// An M3U playlist of about `bytes` bytes.
std::string bigPlaylist(size_t bytes) {
    std::string text = "#EXTM3U\n";
    // Stops after the entry that reaches the size, so the text is at least `bytes` long and ends
    // on a whole entry.
    for (int i = 0; text.size() < bytes; ++i)
        text += "#EXTINF:-1 group-title=\"News\",Channel " + std::to_string(i) +
                "\nhttp://127.0.0.1:9/live/" + std::to_string(i) + ".ts\n";
    return text;
}

std::string gzipped(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH has room for the
    // whole stream.
    std::string out(deflateBound(&z, text.size()), '\0');
    // next_in may be declared non-const, hence the cast; deflate does not write to its input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really written; total_out must be read before
    // deflateEnd.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A well-formed guide without events: the size comes from spaces in a comment, which also compress
// to almost nothing.
std::string guideOf(size_t bytes) {
    std::string text = "<?xml version=\"1.0\"?>\n<tv>\n<!--";
    text.append(bytes, ' ');
    return text + "-->\n</tv>\n";
}

// Sends `bytes` bytes every `intervalMs` milliseconds, so 2 and 500 make 4 bytes per second.
TestResponse dripping(std::string body, size_t bytes, int intervalMs) {
    TestResponse response = TestResponse::text(std::move(body));
    response.dripBytes = bytes;
    response.dripIntervalMs = intervalMs;
    return response;
}

// Adds a local server to the core fixture and starts the core through its real download path, with
// the panel held so that its answer cannot change the list meanwhile.
class TransferBoundsTest : public CoreTest {
protected:
    // A later run with one stored playlist on the server; a playlist never stamped is due,
    // so opening it refreshes its catalog, a stamped one goes straight to its guide.
    void startWith(const std::string& type, bool stamped) {
        fs::create_directories(dataFolder());
        {
            CatalogStore store(dataFolder(), clock);
            Playlist playlist{.name = "Bounds", .type = type, .fromPanel = true, .createdAt = 1};
            // An XTREAM playlist stores the server's root, and its guide is asked at /xmltv.php;
            // an M3U playlist stores the address of the list itself.
            playlist.url = type == "XTREAM" ? server.url("") : server.url("/list.m3u");
            if (type == "XTREAM") {
                playlist.username = "u";
                playlist.password = "p";
            }
            id = store.addPlaylist(playlist);
            Channel news = channel("n1", 1, "News");
            // Gives one channel a guide id, so there is something for a guide to belong to.
            news.epgChannelId = "news.de";
            storeChannels(store, id, {news, channel("n2", 2, "News")});
        }
        prefs.set(AppCore::kPanelAnsweredKey, true);
        if (stamped) UpdateStrategy::stamp(id, prefs, clock.wallMs());
        holdPanel = true;
        ownGuideSync = true;
        AppCore::Environment env = environment();
        // An empty hook replaces the scripted guide sync, so the core's own sync does the
        // download.
        env.syncRun = {};
        // Taken before the core is built, so elapsed() includes the whole start.
        started = std::chrono::steady_clock::now();
        core = std::make_unique<AppCore>(std::move(env));
        core->start();
    }
    // The catalog line of the refresh that opening the list started.
    std::string catalogLine() {
        if (!main.runUntil([&] { return !trace.tagged("KATALOG").empty(); }, std::chrono::seconds(60)))
            return "no KATALOG line";
        return trace.tagged("KATALOG").back();
    }
    // Waits for the first guide line. After a minute without one it returns a text that equals no
    // expected line, so the comparison fails with a readable message.
    std::string guideLine() {
        if (!main.runUntil([&] { return !trace.tagged("EPG").empty(); }, std::chrono::seconds(60)))
            return "no EPG line";
        return trace.tagged("EPG").back();
    }
    double elapsed() const { return Seconds(std::chrono::steady_clock::now() - started).count(); }
    // The catalog line ends with its error flag, so the suffix is enough to tell a failed refresh.
    static bool failed(const std::string& line) { return line.ends_with("hata=true"); }

    HttpTestServer server;
    int64_t id = 0;
    std::chrono::steady_clock::time_point started;
};

TEST_F(TransferBoundsTest, TheMemoryCapBoundsAPlaylistDownload) {
    // 3 << 20 is 3 MB, between the cap of 2 here and the cap of 4 in the next test; the two differ
    // in nothing else.
    server.serve("/list.m3u", TestResponse::text(bigPlaylist(3 << 20)));
    prefs.set(net::HttpLimits::memoryKey, 2);
    startWith("M3U", false);
    EXPECT_TRUE(failed(catalogLine())) << trace.tagged("KATALOG").back();
}

TEST_F(TransferBoundsTest, WithinTheMemoryCapThePlaylistLoads) {
    server.serve("/list.m3u", TestResponse::text(bigPlaylist(3 << 20)));
    prefs.set(net::HttpLimits::memoryKey, 4);
    startWith("M3U", false);
    EXPECT_FALSE(failed(catalogLine()));
}

TEST_F(TransferBoundsTest, TheTransferLimitEndsAPlaylistThatTakesTooLong) {
    // Well above the low-speed floor, yet 40 MB at 3 MB/s would take a quarter of a minute.
    server.serve("/list.m3u", dripping(bigPlaylist(40 << 20), 32 << 10, 10));
    prefs.set(net::HttpLimits::transferKey, 1.5);
    startWith("M3U", false);
    EXPECT_TRUE(failed(catalogLine()));
    // 40 MB in pieces of 32 KB are 1280 pieces, or 12.8 seconds at 10 ms each. Ending below 8
    // therefore proves that the limit of 1.5 seconds cut the transfer.
    EXPECT_LT(elapsed(), 8.0);
}

TEST_F(TransferBoundsTest, ADrippingPlaylistEndsAtTheFloorAndIsAskedOnceForAllSections) {
    // 4 bytes per second lie far below the floor of 1024, and 1 MB at that rate would take about
    // three days.
    server.serve("/list.m3u", dripping(bigPlaylist(1 << 20), 2, 500));
    prefs.set(net::HttpLimits::lowSpeedBytesKey, 1024);
    prefs.set(net::HttpLimits::lowSpeedTimeKey, 1.5);
    startWith("M3U", false);
    EXPECT_TRUE(failed(catalogLine()));
    EXPECT_LT(elapsed(), 8.0) << "live, films and series share the one failed download";
    // A single request shows that the sections do not each repeat the slow download.
    EXPECT_EQ(server.requestCount("/list.m3u"), 1u);
}

TEST_F(TransferBoundsTest, TheFileCapBoundsTheGuideDownload) {
    server.serve("/xmltv.php", TestResponse::text(guideOf(3 << 20)));
    prefs.set(net::HttpLimits::fileKey, 2);
    // The stamp keeps the playlist from being refreshed, so the start goes on to the guide and its
    // file cap.
    startWith("XTREAM", true);
    EXPECT_EQ(guideLine(), R"(EPG sonuc=failed("Invalid response") olay=0)");
}

TEST_F(TransferBoundsTest, TheInflateCapBoundsTheGuide) {
    // The compressed body is a few kilobytes and the 3 MB appear on inflating, so this bound has
    // to count the output and not the transfer.
    server.serve("/xmltv.php", TestResponse::text(gzipped(guideOf(3 << 20))));
    prefs.set(EpgSync::maxInflatedKey, 2);
    startWith("XTREAM", true);
    EXPECT_EQ(guideLine(), R"(EPG sonuc=failed("inflated guide too large") olay=0)");
}

TEST_F(TransferBoundsTest, ADrippingGuideEndsAtTheFloor) {
    server.serve("/xmltv.php", dripping(guideOf(1 << 20), 2, 500));
    // The byte floor is left at its default, which lies above the 4 bytes per second sent here;
    // just the time is shortened.
    prefs.set(net::HttpLimits::lowSpeedTimeKey, 1.5);
    startWith("XTREAM", true);
    EXPECT_EQ(guideLine(), R"(EPG sonuc=failed("Timed out") olay=0)");
    EXPECT_LT(elapsed(), 8.0);
}

// Inherits the server of the base fixture and takes the memory cap as its parameter.
class PanelBoundsTest : public TransferBoundsTest, public ::testing::WithParamInterface<int> {};

// One list whose address makes the answer 3 MB: refused over a cap of 2 MB, taken under 4 MB.
TEST_P(PanelBoundsTest, TheMemoryCapBoundsThePanelAnswer) {
    const std::string answer =
        R"({"playlists": [{"name": "L", "url": "http://127.0.0.1:9/)" + std::string(3 << 20, 'x') + "\"}]}";
    server.route("POST", "/api/app/playlists",
                 [&](const RecordedRequest&) { return TestResponse::text(answer); });
    prefs.set(PanelClient::kBaseUrlKey, server.url(""));
    prefs.set(net::HttpLimits::memoryKey, GetParam());
    AppCore::Environment env = environment();
    // Without the scripted ask the core uses its own panel client, which reads the base address
    // set above.
    env.panelAsk = {};
    core = std::make_unique<AppCore>(std::move(env));
    core->start();
    // Both conditions are needed: the request count shows that the ask went out, the cleared flag
    // that its answer was handled.
    ASSERT_TRUE(main.runUntil(
        [&] { return server.requestCount("/api/app/playlists") == 1 && !core->state().panelChecking; }));
    // One comparison covers both directions: under cap 2 the gate must not be open, under cap 4 it
    // must be.
    EXPECT_EQ(core->state().gate == ListGate::open, GetParam() > 3);
}
INSTANTIATE_TEST_SUITE_P(Caps, PanelBoundsTest, ::testing::Values(2, 4));

// The quit cancels what its clients download: neither a dripping playlist nor a dripping
// guide holds it, whatever the floor and the transfer limit would allow.
TEST_F(TransferBoundsTest, QuittingDuringAPlaylistDownloadTakesUnderASecond) {
    server.serve("/list.m3u", dripping(bigPlaylist(1 << 20), 2, 500));
    startWith("M3U", false);
    // Waits until the load runs and the server has seen the request, so the quit falls into a
    // transfer that would otherwise go on.
    ASSERT_TRUE(main.runUntil([&] { return core->loadRunning(); }));
    ASSERT_TRUE(eventually([&] { return server.requestCount("/list.m3u") == 1; }));
    releasePanel(); // the scripted panel is no download: it must not hold the quit
    const auto quit = std::chrono::steady_clock::now();
    // Destroying the core is the quit; the time around it includes cancelling the download.
    core.reset();
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - quit).count(), 1.0);
}

TEST_F(TransferBoundsTest, QuittingDuringAGuideDownloadTakesUnderASecond) {
    server.serve("/xmltv.php", dripping(guideOf(1 << 20), 2, 500));
    startWith("XTREAM", true);
    // The stored catalog is shown first; after that the test waits for the guide request to reach
    // the server before it quits.
    ASSERT_TRUE(main.runUntil([&] { return core->state().catalogVersion > 0; }));
    ASSERT_TRUE(eventually([&] { return server.requestCount("/xmltv.php") == 1; }));
    releasePanel();
    const auto quit = std::chrono::steady_clock::now();
    core.reset();
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - quit).count(), 1.0);
}

} // namespace
} // namespace ondrel::test
