/*
 * Plays one long scenario against two real programs: a demo server, started once in the fixture,
 * and the player, started afresh for step after step with its orders in environment variables.
 * run() turns a player process into a PlayerRun of trace messages, exit status and picture, and
 * the steps compare these with a catalog and guide generated here. The runs share one profile
 * folder and one demo server, so their order matters: step 1 has the playlists assigned, step 2
 * loads them, and the second film run of step 5 depends on the resume point left by the first.
 */
#include "core/model/window/WindowFrame.h"
#include "core/net/Http.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QmlProblems.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoGuide.h"
#include "tools/demo/DemoHttp.h"
#include "tools/demo/DemoMedia.h"
#include "tools/demo/DemoServices.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One self-test run of the player program: its trace, its exit and its picture.
struct PlayerRun {
    std::vector<std::string> messages; // the trace lines without "KANIT <seconds> "
    // Compared as an optional with 0 in expectEnded, so a missing status fails there just as a
    // nonzero one does.
    std::optional<int> exit;
    std::optional<double> secondsToEnd; // from the start to the "SON" line
    std::string transcript;
    fs::path picture;

    // The tag must open the message and be followed by a blank. It may hold a blank itself: "ARSIV
    // once" picks out only those of the "ARSIV" lines.
    std::vector<std::string> tagged(const std::string& tag) const {
        std::vector<std::string> out;
        for (const std::string& m : messages)
            if (m.rfind(tag + " ", 0) == 0) out.push_back(m);
        return out;
    }
    // The player's line of a film or episode it opened (the films tab traces other "VOD" lines).
    std::string opened() const {
        // Stays empty without a match. From the second match on the text begins with "more than
        // one: ", so the prefix check of step 6 fails instead of judging an arbitrary line.
        std::string found;
        for (const std::string& m : tagged("VOD"))
            if (m.find(" devam_s=") != std::string::npos) found = found.empty() ? m : "more than one: " + m;
        return found;
    }
    // No line and several lines both give an empty string. A caller that checks the beginning of
    // the result therefore also checks that the tag came exactly once.
    std::string only(const std::string& tag) const {
        const auto lines = tagged(tag);
        return lines.size() == 1 ? lines.front() : std::string();
    }
};

// The whole-number value after "name=" in a trace line; none without it.
std::optional<int64_t> field(const std::string& line, const std::string& name) {
    // The blank before the name keeps a longer name that merely ends in this one from matching.
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return std::nullopt;
    // Skips the blank, the name and the equals sign. For "VOD a devam_s=42" and "devam_s", at is 5
    // and from is 5 + 7 + 2 = 14, where the 42 begins.
    const size_t from = at + name.size() + 2;
    size_t end = from;
    while (end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == '-'))
        ++end;
    // A name followed by text, such as "kanal=-" without its dash or "video_out=true", has no
    // number to convert; std::stoll would throw on the empty piece.
    if (end == from) return std::nullopt;
    return std::stoll(line.substr(from, end - from));
}

// Whether the picture shows the demo's colour-bar video: strongly saturated pixels of several
// hues, which the player's own screens never draw.
bool showsVideo(const QImage& picture) {
    // A null picture stays null here, has no pixels to visit and ends as false.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::set<int> hues;
    int64_t vivid = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor colour(image.pixel(x, y));
            // Both figures run from 0 to 255. Grey pixels, for which Qt gives the hue -1, have no
            // saturation and are kept out of the set of hues.
            if (colour.hsvSaturation() > 200 && colour.value() > 150) {
                ++vivid;
                // Hues from 0 to 359 fall into six bins of 60 degrees, so shades of one colour
                // count once.
                hues.insert(colour.hsvHue() / 60);
            }
        }
    // The loops visit every second pixel in both directions, a quarter of the picture.
    const int64_t sampled = int64_t{image.width() / 2} * (image.height() / 2);
    // Vivid pixels must make up more than 2% of the sample. A 1280x720 picture gives 640 * 360 =
    // 230400 samples, so at least 4609 must be vivid, spread over three bins or more.
    return hues.size() >= 3 && vivid * 50 > sampled;
}

// Lower-case ASCII, for the word search below.
std::string lower(std::string text) {
    // The unsigned char matters: std::tolower is undefined for the negative values a plain char
    // can have in UTF-8 text.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A piece of a word that the demo's films, series and replayable programmes share, the longest
// first. No such piece is found in a channel name as well: the demo's channel names share none
// with its films.
std::optional<std::string> searchWord(const demo::DemoCatalog& catalog, const demo::DemoGuide& guide) {
    // One moment serves the whole search. Titles are taken only from channels with an archive and
    // a guide id, and only from programmes already over by then, because step 7 expects an archive
    // hit too.
    const int64_t now = demo::nowSec();
    std::vector<std::string> titles;
    for (const demo::DemoChannel& c : catalog.channels)
        if (c.archiveDays > 0 && c.epgId)
            for (const demo::DemoProgramme& p : guide.programmes(*c.epgId, now))
                if (p.stopSec < now) titles.push_back(lower(p.title));
    std::vector<std::string> series;
    for (const demo::DemoSeries& s : catalog.series)
        series.push_back(lower(s.name));
    const auto anyHolds = [](const std::vector<std::string>& texts, const std::string& piece) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(piece) != std::string::npos; });
    };
    for (size_t length = 6; length >= 3; --length)
        for (const demo::DemoFilm& film : catalog.films) {
            const std::string name = lower(film.name);
            // Adding the length, rather than subtracting it from the unsigned size, keeps a name
            // shorter than the piece from wrapping around; such a name is simply passed over.
            for (size_t at = 0; at + length <= name.size(); ++at) {
                const std::string piece = name.substr(at, length);
                if (!std::all_of(piece.begin(), piece.end(), [](unsigned char c) { return std::isalpha(c); }))
                    continue;
                // The piece was cut from a film's name, so only the series and the programmes are
                // left to ask.
                if (anyHolds(series, piece) && anyHolds(titles, piece)) return piece;
            }
        }
    return std::nullopt;
}

// Keeps the demo server and the profile alive across all player runs of a test, so what one run
// stores or the panel assigns is there for the next.
class DemoSelfTestScenario : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef ONDREL_SANITIZED
        // Skipping returns from SetUp, and GoogleTest then leaves out the test body as well.
        GTEST_SKIP() << "the player program under the sanitizers is too slow for timed self-test runs";
#endif
        // Both programs get this environment. The shared XDG folders let the player read the
        // preferences that the demo writes with --point-player.
        environment = {
            {"XDG_DATA_HOME", (home / "data").string()},
            {"XDG_CONFIG_HOME", (home / "config").string()},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"no_proxy", "127.0.0.1,localhost"},
            {"NO_PROXY", "127.0.0.1,localhost"},
        };
        fs::create_directories(ONDREL_SCREENS);
        // With --hold-device the panel keeps back the playlists, which gives step 1 a closed gate
        // to look at until it requests the assign path.
        demoProgram = std::make_unique<ChildProcess>(std::vector<std::string>{ONDREL_DEMO, "--point-player",
                                                                              "--hold-device", "--media",
                                                                              ONDREL_DEMO_MEDIA},
                                                     environment);
        const auto panel = demoProgram->waitFor("ondrel-demo: web panel ", 30s);
        ASSERT_TRUE(panel) << demoProgram->transcript();
        // The address ends at the next blank. Without one, the count passed to substr is still
        // larger than the rest of the line, so the rest is taken whole.
        const size_t at = panel->find("http://");
        panelUrl = panel->substr(at, panel->find(' ', at) - at);
        ASSERT_TRUE(demoProgram->waitFor("ondrel-demo: ready", 30s)) << demoProgram->transcript();
        // Made once per build folder; a later run finds them at once.
        const auto streams = demoProgram->waitFor("ondrel-demo: test streams ready", 15min);
        // Missing streams skip the scenario instead of failing it: the playback steps cannot
        // succeed without video.
        if (!streams) GTEST_SKIP() << "ffmpeg made no test streams:\n" << demoProgram->transcript();
    }

    // One run of the player program on the shared profile; it must end by itself.
    PlayerRun run(const std::string& step, int seconds, std::map<std::string, std::string> switches) {
        PlayerRun result;
        result.picture = fs::path(ONDREL_SCREENS) / ("DemoSelfTestScenario." + step + ".png");
        // A picture left by an earlier test run would otherwise pass for this run's when the
        // player saves none.
        fs::remove(result.picture);
        // A copy, so that one step's switches do not carry over into the next.
        std::map<std::string, std::string> env = environment;
        env["ONDREL_KANIT"] = "1";
        env["ONDREL_KANIT_SN"] = std::to_string(seconds);
        env["ONDREL_KANIT_PNG"] = result.picture.string();
        // The names come without their prefix: {"KANAL", "0"} becomes ONDREL_KANIT_KANAL=0.
        for (auto& [name, value] : switches)
            env["ONDREL_KANIT_" + name] = value;
        // Taken before the process starts, so both measured times include the program's start.
        const auto started = Clock::now();
        ChildProcess player({ONDREL_PLAYER}, env);
        // The extra minute allows for a slow start. A line that does not come is no failure yet;
        // secondsToEnd stays empty and expectEnded reports it.
        if (player.waitFor(" SON kanal=", std::chrono::seconds(seconds) + 60s))
            result.secondsToEnd = std::chrono::duration<double>(Clock::now() - started).count();
        result.exit = player.exitCode(60s);
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        std::printf("scenario step %s: SON after %.1f s, ended after %.1f s\n", step.c_str(),
                    result.secondsToEnd.value_or(-1), wall);
        result.transcript = player.transcript();
        // Standard error shares the pipe: a library's message may stand before a trace line.
        for (const std::string& line : player.output()) {
            const size_t start = line.find("KANIT ");
            if (start == std::string::npos) continue;
            // Starts behind "KANIT " so that the blank found is the one after the seconds. In
            // "KANIT 3.2 SON kanal=-" that is position 9, and the message is "SON kanal=-".
            const size_t space = line.find(' ', start + 6);
            if (space != std::string::npos) result.messages.push_back(line.substr(space + 1));
        }
        return result;
    }

    // What every run owes: its own end with exit status 0 and a picture of the window's size.
    void expectEnded(const PlayerRun& r) {
        EXPECT_TRUE(r.secondsToEnd) << "no SON line";
        EXPECT_EQ(r.exit, std::optional<int>(0));
        for (const std::string& problem : qmlProblems(r.transcript))
            ADD_FAILURE() << "QML problem: " << problem;
        const QImage picture(QString::fromStdString(r.picture.string()));
        // The assertion leaves only this function; the calling step goes on with its own checks.
        ASSERT_FALSE(picture.isNull()) << r.picture;
        // Read after the run, so the picture is measured against the window size stored in the
        // profile rather than a fixed one.
        const FilePreferences prefs(home / "config" / "com.ondrel.player" / "preferences.json");
        EXPECT_EQ(picture.width(), prefs.integer(WindowFrame::kWidthKey));
        EXPECT_EQ(picture.height(), prefs.integer(WindowFrame::kHeightKey));
    }
    static bool shows(const PlayerRun& r) {
        return showsVideo(QImage(QString::fromStdString(r.picture.string())));
    }

    // A failed step shows the run's whole trace.
    void report(const PlayerRun& r, bool failedBefore) {
        // HasFailure covers the whole test so far, so the caller notes its value at the start of
        // the step. Once one step has failed, later steps print no trace.
        if (!failedBefore && HasFailure())
            std::printf("---- trace of the failed run ----\n%s\n", r.transcript.c_str());
    }

    // Declared before the demo program and so destroyed after it: the folder outlives the process
    // that uses it.
    TempDir home;
    std::map<std::string, std::string> environment;
    std::unique_ptr<ChildProcess> demoProgram;
    std::string panelUrl;
};

// Each block is one step under a SCOPED_TRACE that names it in failure messages. Steps cannot be
// reordered freely, since later ones build on the profile and the panel's state.
TEST_F(DemoSelfTestScenario, TheRoadRunByRunOnOneProfile) {
    const auto wallStart = Clock::now();
    // Generated apart from the demo process, so the expectations rest on generate() giving the
    // same catalog in both.
    const demo::DemoCatalog catalog = demo::DemoCatalog::generate();
    const demo::DemoGuide guide(catalog);
    std::set<std::string> adultGroups;
    for (const demo::DemoCategory& category : catalog.liveCategories)
        if (category.adult) adultGroups.insert(category.id);
    // The player's rows: the catalog's channels without the decoration rows, in order.
    std::vector<const demo::DemoChannel*> rows;
    // The position in this list is the number the KANAL switch takes, so rows[0] is the channel
    // opened by KANAL=0.
    for (const demo::DemoChannel& c : catalog.channels)
        if (!c.separator) rows.push_back(&c);
    ASSERT_GE(rows.size(), 3u);

    {
        SCOPED_TRACE("1: the gate");
        const bool before = HasFailure();
        const PlayerRun r = run("1-gate", 6, {});
        expectEnded(r);
        const std::string identity = r.only("KIMLIK");
        EXPECT_EQ(identity.rfind("KIMLIK mac=", 0), 0u) << identity;
        // No playlists are assigned yet, so no channel list may appear.
        EXPECT_TRUE(r.tagged("LISTE").empty());
        EXPECT_EQ(r.only("SON").rfind("SON kanal=- grup=Alle durum=idle ", 0), 0u);
        report(r, before);
        // The panel assigns the playlists now, as a person would on the web panel.
        net::HttpRequest request;
        // Sent only after the first run has ended, so that run cannot see the playlists and the
        // next one finds them.
        request.url = panelUrl + demo::DemoServices::kAssignPath;
        EXPECT_EQ(net::HttpClient().fetch(request).status, 200);
    }
    {
        SCOPED_TRACE("2: activation and a live channel");
        const bool before = HasFailure();
        const PlayerRun r = run("2-live", 10, {{"KANAL", "0"}});
        expectEnded(r);
        // This count includes the decoration rows, hence catalog.channels and not the shorter
        // rows.
        EXPECT_EQ(
            r.only("KATALOG").rfind("KATALOG kanal=" + std::to_string(catalog.channels.size()) + " ", 0), 0u);
        EXPECT_EQ(r.tagged("EPG").size(), 1u);
        EXPECT_EQ(r.tagged("LISTE").size(), 1u);
        const std::string son = r.only("SON");
        EXPECT_EQ(son.rfind("SON kanal=" + rows[0]->name + " grup=Alle durum=playing ", 0), 0u) << son;
        // The size must be the one the demo's streams are made in, which ties the video output to
        // the stream and not to the window.
        EXPECT_NE(son.find(" video_out=true boyut=" + std::to_string(demo::DemoMedia::kWidth) + "x" +
                           std::to_string(demo::DemoMedia::kHeight) + " "),
                  std::string::npos)
            << son;
        EXPECT_EQ(r.only("OTURUM").rfind("OTURUM mod=canli ", 0), 0u);
        EXPECT_TRUE(shows(r));
        report(r, before);
    }
    {
        SCOPED_TRACE("3: zap");
        const bool before = HasFailure();
        const PlayerRun r = run("3-zap", 10, {{"KANAL", "0"}, {"ZAP", "2"}});
        expectEnded(r);
        const auto zaps = r.tagged("ZAP");
        // Stops the test before the two lines are read by index.
        ASSERT_EQ(zaps.size(), 2u);
        EXPECT_EQ(zaps[0], "ZAP 2 bekleyen=" + rows[2]->name);
        // A zap of 2 from row 0 must end on row 2, with both the channel and the session already
        // there.
        EXPECT_EQ(zaps[1].rfind(
                      "ZAP " + rows[0]->name + " -> " + rows[2]->name + " oturum=" + rows[2]->name + " ", 0),
                  0u)
            << zaps[1];
        EXPECT_EQ(r.only("SON").rfind("SON kanal=" + rows[2]->name + " grup=Alle durum=playing ", 0), 0u);
        EXPECT_TRUE(shows(r));
        report(r, before);
    }
    {
        SCOPED_TRACE("4: catch-up");
        const bool before = HasFailure();
        // Looks for the first row that has an archive, a guide id and guide coverage and lies
        // outside the adult groups. Counting in rows keeps the index valid for KANAL.
        size_t row = 0;
        while (row < rows.size() &&
               (rows[row]->archiveDays == 0 || !rows[row]->epgId || !guide.covers(*rows[row]->epgId) ||
                adultGroups.contains(rows[row]->categoryId)))
            ++row;
        ASSERT_LT(row, rows.size());
        constexpr int kNudge = 60;
        // The end comes six seconds after the nudge, once the player has moved there.
        const PlayerRun r =
            run("4-catch-up", 18,
                {{"KANAL", std::to_string(row)}, {"ARSIV", "1"}, {"ARSIV_ILERI", std::to_string(kNudge)}});
        expectEnded(r);
        const std::string rehber = r.only("REHBER");
        EXPECT_GE(field(rehber, "arsivlik").value_or(0), 1) << rehber;
        const std::string once = r.only("ARSIV once");
        const std::string oturum = r.only("OTURUM");
        EXPECT_EQ(oturum.rfind("OTURUM mod=arsiv ", 0), 0u) << oturum;
        ASSERT_TRUE(field(once, "konum")) << once;
        // The position must have grown by at least the nudge: from 100 it must reach 160. More is
        // fine, as playback moves it on too; a missing field counts as -1 and fails.
        EXPECT_GE(field(oturum, "konum").value_or(-1), *field(once, "konum") + kNudge) << once << "\n"
                                                                                       << oturum;
        EXPECT_TRUE(shows(r));
        report(r, before);
    }
    {
        SCOPED_TRACE("5: a film, then its resume point");
        const bool before = HasFailure();
        // Both runs get the same switches, so they open the same film and differ only in what the
        // profile remembers.
        const std::map<std::string, std::string> film{{"SEKME", "filme"}, {"DETAY", "1"}, {"OYNAT", "1"}};
        const PlayerRun first = run("5-film", 14, film);
        expectEnded(first);
        const std::string started = first.opened();
        // The profile has not played this film before, so it must start at the beginning.
        EXPECT_NE(started.find(" devam_s=0"), std::string::npos) << started;
        const std::string son = first.only("SON");
        EXPECT_NE(son.find(" durum=playing "), std::string::npos) << son;
        EXPECT_TRUE(shows(first));
        report(first, before);
        const PlayerRun again = run("5-film-again", 8, film);
        expectEnded(again);
        const std::string resumed = again.opened();
        // The same film, opened where the first run ended.
        EXPECT_EQ(resumed.substr(0, resumed.find(" devam_s=")), started.substr(0, started.find(" devam_s=")));
        const auto endedMs = field(son, "sure_ms");
        const auto resumedSec = field(resumed, "devam_s");
        // Both values are dereferenced below, so a missing field has to stop the test here.
        ASSERT_TRUE(endedMs && resumedSec) << son << "\n" << resumed;
        // Both in whole seconds: the resume point is written whole, the player's time is cut to match.
        EXPECT_LE(std::llabs(*resumedSec - *endedMs / 1000), 1) << son << "\n" << resumed;
        report(again, before);
    }
    {
        SCOPED_TRACE("6: a series episode");
        const bool before = HasFailure();
        const std::string series = catalog.series.front().name;
        const PlayerRun r =
            run("6-episode", 10, {{"SEKME", "serien"}, {"DETAY", "1"}, {"DETAY_AD", series}, {"OYNAT", "1"}});
        expectEnded(r);
        const std::string vod = r.opened();
        // The prefix also fails for an empty result or for several opened episodes, as opened()
        // marks those.
        EXPECT_EQ(vod.rfind("VOD S01E01  |  ", 0), 0u) << vod;
        report(r, before);
    }
    {
        SCOPED_TRACE("7: search");
        const bool before = HasFailure();
        const std::optional<std::string> word = searchWord(catalog, guide);
        ASSERT_TRUE(word) << "no word of the demo's films in its series and programmes";
        const PlayerRun r = run("7-search", 6, {{"SEKME", "suchen"}, {"ARA", *word}});
        expectEnded(r);
        const std::string ara = r.only("ARA");
        EXPECT_EQ(ara.rfind("ARA q=" + *word + " ", 0), 0u) << ara;
        // A count missing from the line is taken as 0 and fails like a search without hits.
        for (const char* count : {"film", "dizi", "arsiv"})
            EXPECT_GT(field(ara, count).value_or(0), 0) << count << " in " << ara;
        // A start without a catalog sync still offers the language chips.
        const size_t langs = ara.find(" diller=");
        // The 8 is the length of " diller=". The codes run to the next blank or, without one, to
        // the end of the line.
        const std::string codes = langs == std::string::npos
                                      ? std::string()
                                      : ara.substr(langs + 8, ara.find(' ', langs + 8) - (langs + 8));
        EXPECT_FALSE(codes.empty()) << "no language chips in " << ara;
        report(r, before);
    }
    {
        SCOPED_TRACE("8: settings");
        const bool before = HasFailure();
        const PlayerRun r = run("8-settings", 5, {{"SEKME", "einstellungen"}, {"AYAR", "wartung"}});
        expectEnded(r);
        // No KANAL switch was given, so the run must end without a channel.
        EXPECT_EQ(r.only("SON").rfind("SON kanal=- ", 0), 0u);
        report(r, before);
    }
    std::printf("scenario wall time %.1f s\n",
                std::chrono::duration<double>(Clock::now() - wallStart).count());
}

} // namespace
} // namespace ondrel::test
