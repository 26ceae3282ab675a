#include "UpdateTestSupport.h"
#include "app/update/Updater.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "tools/update-standin/UpdateStandin.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// An accepted offer installed into a program folder of the test: the folder holds the
// manifest of an earlier update, so it is the install target of the running program in it.
struct Install {
    Install() {
        fs::create_directories(programFolder);
        test::writeFile(programFolder / "ondrel-update.json",
                        R"({"id":"com.ondrel.player","versionCode":56})");
        test::writeFile(programFolder / "ondrel-player", "old program");
        fs::create_directory(tempRoot);
        // The running build is 56, the same code as in the manifest above, so the offered 57 is
        // newer.
        setup.build = {standin.baseUrl(), "test-key", standin.publicKeyHex(), "56"};
        setup.version = "2.0";
        // Texts come back as their key in angle brackets, so expectations name keys and do not
        // depend on a language.
        setup.text = [](std::string_view key) { return "<" + std::string(key) + ">"; };
        setup.progress = [this](const std::string& text) { progress.push_back(text); };
        setup.quit = [this] { ++quits; };
        setup.dialogs = &dialogs;
        setup.tempRoot = tempRoot;
        setup.runningProgram = programFolder / "ondrel-player";
        dialogs.accept = true;
    }

    Updater& updater() {
        // Built on first use, so a test can still change setup after the constructor has filled
        // it.
        if (!made) made = std::make_unique<Updater>(setup);
        return *made;
    }

    void acceptOffer(const std::string& url, std::optional<int64_t> size = std::nullopt) {
        standin.offer(57, "2.1", url, size);
        updater().check(false);
        // The updater traces this line once an answer is judged. The download needs the event loop
        // too, so it may still be running when this returns.
        ASSERT_TRUE(test::waitUntil([&] { return trace.countPrefix("GUNCELLEME sorgu") > 0; }));
    }
    bool waitForOutcome() {
        // Success ends in a quit and failure in an error line; waiting for either keeps a failed
        // install from using up the whole timeout.
        return test::waitUntil([&] { return quits > 0 || trace.countPrefix("GUNCELLEME hata=") > 0; });
    }

    tools::UpdateStandin standin;
    test::TempDir temp;
    fs::path programFolder = temp / "apps" / "ondrel-player";
    fs::path tempRoot = temp / "private-tmp";
    test::TraceCapture trace;
    test::ManualTimerSource timers;
    // Milliseconds since the epoch. The name of the set-aside folder carries the same moment in
    // seconds, 1767225600.
    test::ManualClock clock{1'767'225'600'000};
    test::FakeDialogs dialogs;
    std::vector<std::string> progress;
    int quits = 0;
    // Setup refers to timers and clock, so both are declared before it. The updater comes last and
    // is destroyed first, while everything its callbacks touch still exists.
    Updater::Setup setup{.timers = timers, .clock = clock};
    std::unique_ptr<Updater> made;
};

TEST(UpdaterInstallTest, AcceptedOfferIsInstalledAndRelaunchedAfterShutdown) {
    Install run;
    const std::string package =
        tools::UpdateStandin::programPackage("com.ondrel.player", 57, "#!/bin/sh\necho new\n");
    run.acceptOffer(run.standin.addPackage("OndrelPlayer-57.tar.gz", package),
                    static_cast<int64_t>(package.size()));
    EXPECT_EQ(run.trace.count("GUNCELLEME indir 2.1"), 1u);
    EXPECT_TRUE(run.updater().busy());
    ASSERT_EQ(run.progress, std::vector<std::string>{"<I18n.updateDownloading>"});

    // While it installs, checks end at once.
    const size_t asked = run.standin.server().requestCount("/api/update/ondrel-player-linux");
    // The request count was taken just before this manual check and is compared only after the
    // outcome, so a request sent late would be noticed as well.
    run.updater().check(true);

    ASSERT_TRUE(run.waitForOutcome());
    EXPECT_EQ(run.quits, 1);
    EXPECT_EQ(run.standin.server().requestCount("/api/update/ondrel-player-linux"), asked);
    EXPECT_EQ(run.trace.count("GUNCELLEME kur hedef=" + run.programFolder.string() + " -> yeniden acilis"),
              1u);
    EXPECT_EQ(test::readFile(run.programFolder / "ondrel-player"), "#!/bin/sh\necho new\n");
    // The replaced folder is kept beside the new one, named from the running version and the
    // clock: 2.0 and 1767225600000 ms / 1000 give old-2.0-1767225600.
    const fs::path old = run.temp / "apps" / "ondrel-player.old-2.0-1767225600";
    EXPECT_EQ(test::readFile(old / "ondrel-player"), "old program");
    EXPECT_TRUE(fs::is_empty(run.tempRoot));
    EXPECT_TRUE(run.updater().busy()) << "stays set until the program is gone";
    // No empty text follows on success, so the download text stays up until the program quits; a
    // failed download does append one.
    EXPECT_EQ(run.progress.size(), 1u);

    const std::optional<RelaunchPlan> plan = run.updater().takeRelaunch();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->program, run.programFolder / "ondrel-player");
    for (const std::string& entry : plan->environment)
        EXPECT_FALSE(entry.starts_with("ONDREL_")) << entry;
    // The plan is handed out a single time; the second call comes back empty.
    EXPECT_FALSE(run.updater().takeRelaunch()) << "once";
}

TEST(UpdaterInstallTest, FailuresAreTracedAndAlerted) {
    struct Case {
        const char* label;
        std::string url; // "" : the stand-in's 404
        bool selfTest;
        std::string reason;
        size_t alerts;
    };
    // The two address cases fail before any download starts, the two 404 cases during it. The last
    // pair differs only in the self-test switch, which silences the alert but not the trace.
    const Case cases[] = {
        {"not an address", "not an address", false, "url", 1},
        {"plain http elsewhere", "http://updates.example.com/p.tar.gz", false, "url", 1},
        {"404", "", false, "indirme http 404", 1},
        {"404 in the self-test mode", "", true, "indirme http 404", 0},
    };
    for (const auto& c : cases) {
        Install run;
        run.setup.selfTest = c.selfTest;
        // An empty url is replaced here because the server's base address is known only once run
        // exists.
        run.acceptOffer(c.url.empty() ? run.standin.baseUrl() + "/pkg/missing.tar.gz" : c.url);
        ASSERT_TRUE(run.waitForOutcome()) << c.label;
        EXPECT_EQ(run.trace.count("GUNCELLEME hata=" + c.reason), 1u) << c.label;
        EXPECT_FALSE(run.updater().busy()) << c.label;
        EXPECT_EQ(run.quits, 0) << c.label;
        EXPECT_FALSE(run.updater().takeRelaunch()) << c.label;
        EXPECT_EQ(run.dialogs.warnings.size(), c.alerts) << c.label;
        if (c.alerts > 0) {
            EXPECT_EQ(run.dialogs.warnings.front(), "<I18n.updateError> [<OldDevice.ok>]") << c.label;
        }
        if (c.reason == "url") {
            EXPECT_EQ(run.trace.count("GUNCELLEME indir 2.1"), 0u) << c.label << ": no download starts";
            EXPECT_TRUE(run.progress.empty()) << c.label << ": a progress text of others stays";
        } else {
            // The empty string is the updater clearing its own download text after the failure.
            EXPECT_EQ(run.progress, (std::vector<std::string>{"<I18n.updateDownloading>", ""})) << c.label;
        }
        EXPECT_EQ(test::readFile(run.programFolder / "ondrel-player"), "old program") << c.label;
    }
}

TEST(UpdaterInstallTest, SelfTestTargetIsTaken) {
    Install run;
    run.setup.selfTest = true;
    run.setup.selfTestAnswer = "evet";
    // Only the parent folder is created below; the target itself does not exist yet, so this also
    // covers an install with nothing to replace.
    run.setup.selfTestTarget = run.temp / "chosen" / "player";
    fs::create_directories(run.temp / "chosen");
    const std::string package = tools::UpdateStandin::programPackage("com.ondrel.player", 57, "new");
    run.acceptOffer(run.standin.addPackage("p.tar.gz", package));
    ASSERT_TRUE(run.waitForOutcome());
    EXPECT_EQ(run.trace.count("GUNCELLEME kur hedef=" + (run.temp / "chosen" / "player").string() +
                              " -> yeniden acilis"),
              1u);
    EXPECT_EQ(test::readFile(run.temp / "chosen" / "player" / "ondrel-player"), "new");
    // The folder of the running program would have been the target without the switch, so it must
    // be unchanged.
    EXPECT_EQ(test::readFile(run.programFolder / "ondrel-player"), "old program");
}

TEST(UpdaterInstallTest, PackageOfAnotherApplicationIsRefused) {
    Install run;
    // The version code matches the offer and only the application id differs, so the id alone
    // causes the refusal. It is found after the download, from the package itself.
    const std::string package = tools::UpdateStandin::programPackage("com.other.player", 57, "new");
    run.acceptOffer(run.standin.addPackage("p.tar.gz", package));
    ASSERT_TRUE(run.waitForOutcome());
    EXPECT_EQ(run.trace.count("GUNCELLEME hata=paket kimlik/surum"), 1u);
    EXPECT_EQ(test::readFile(run.programFolder / "ondrel-player"), "old program");
}

} // namespace
} // namespace ondrel
