#include "core/update/UpdateInstall.h"

#include "core/base/TempSweep.h"
#include "core/update/UpdateRelaunch.h"
#include "core/update/UpdateSwap.h"
#include "core/update/UpdateTarget.h"
#include "tests/support/Eventually.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/TempDir.h"
#include "tools/update-standin/TarGzWriter.h"
#include "tools/update-standin/UpdateStandin.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using tools::TarGzWriter;
using tools::UpdateStandin;

constexpr const char* kAppId = "com.ondrel.player";
// The build on offer. The manifest inside a package has to name this same code.
constexpr int64_t kCode = 57;

std::string manifest(const std::string& id, int64_t code) {
    return nlohmann::json{{"id", id}, {"versionCode", code}}.dump();
}

uint16_t closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

class UpdateInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(target);
        // Tells the installed copy from a new one: while it reads "old", the target has not been
        // touched.
        test::writeFile(target / "marker", "old");
        fs::create_directory(tempRoot);
    }

    // A request that is valid in every part for the given address, so a test changes just the one
    // thing it is about. Without a size, the length of the download is not compared with anything.
    UpdateInstall::Request request(const std::string& url, std::optional<int64_t> size = std::nullopt) const {
        UpdateInstall::Request r;
        r.info = UpdateInfo{kCode, "2.1", size, url};
        r.target = target;
        r.appId = kAppId;
        r.publicKey = UpdateSignature::parsePublicKey(standin.publicKeyHex());
        r.tempRoot = tempRoot;
        return r;
    }

    std::string program() const { return "#!/bin/sh\nexit 0\n"; }
    // The smallest package that installs: a manifest with matching id and code, and the program
    // itself. Other arguments produce a package whose manifest does not fit the request.
    std::string package(const std::string& id = kAppId, int64_t code = kCode) const {
        return TarGzWriter()
            .directory("./")
            .file("./ondrel-update.json", manifest(id, code))
            .file("./ondrel-player", program(), 0755)
            .gzip();
    }

    UpdateStandin standin;
    test::TempDir temp;
    // This path and the next are built from `temp`, so `temp` has to be declared before them.
    fs::path target = temp / "apps" / "ondrel-player";
    fs::path tempRoot = temp / "private-tmp";
};

TEST_F(UpdateInstallTest, FailureReasons) {
    const std::string good = package();
    const std::string goodUrl = standin.addPackage("good.tar.gz", good);
    const int64_t goodSize = static_cast<int64_t>(good.size());
    struct Case {
        const char* label;
        UpdateInstall::Request request;
        std::string reason;
    };
    auto withoutKey = request(goodUrl);
    withoutKey.publicKey.reset();
    auto unwritable = request(goodUrl);
    test::writeFile(temp / "a-file", "not a folder");
    // The parent of this target is a regular file, so no folder can be created there. Unlike
    // missing write permission, this also fails for root.
    unwritable.target = temp / "a-file" / "ondrel-player";

    // The manifest and the program are valid and come first, so only the "../escaped" entry can be
    // the cause of the refusal.
    const std::string evil = TarGzWriter()
                                 .file("./ondrel-update.json", manifest(kAppId, kCode))
                                 .file("./ondrel-player", program(), 0755)
                                 .file("../escaped", "x")
                                 .gzip();
    // The expected reasons are exact, so rewording one in the code breaks this table. The junk
    // package is meant to pass the signature and fail as an archive, while the packages with a bad
    // or missing signature have good content and fail with "imza". "One build below" is code 56
    // against the offered 57.
    const Case cases[] = {
        {"not an address", request("nonsense"), "url"},
        {"plain http to another host", request("http://updates.example.com/p.tar.gz"), "url"},
        {"404", request(standin.baseUrl() + "/pkg/missing.tar.gz"), "indirme http 404"},
        {"one byte off", request(goodUrl, goodSize + 1),
         "boyut " + std::to_string(goodSize) + "\u2260" + std::to_string(goodSize + 1)},
        {"other application", request(standin.addPackage("other.tar.gz", package("com.other.player"))),
         "paket kimlik/surum"},
        {"one build below", request(standin.addPackage("older.tar.gz", package(kAppId, kCode - 1))),
         "paket kimlik/surum"},
        {"no program",
         request(standin.addPackage(
             "empty.tar.gz", TarGzWriter().file("ondrel-update.json", manifest(kAppId, kCode)).gzip())),
         "paket kimlik/surum"},
        {"not an archive", request(standin.addPackage("junk.tar.gz", "signed, but junk")),
         "paket kimlik/surum"},
        {"path-escaping entry", request(standin.addPackage("evil.tar.gz", evil)), "paket kimlik/surum"},
        {"bad signature", request(standin.addPackage("bad.tar.gz", good, UpdateStandin::Signature::bad)),
         "imza"},
        {"missing signature",
         request(standin.addPackage("bare.tar.gz", good, UpdateStandin::Signature::none)), "imza"},
        {"no key in the build", withoutKey, "imza"},
        {"unwritable target", unwritable, "kopya " + (temp / "a-file").string()},
    };
    for (const auto& c : cases) {
        const UpdateInstall::Staged staged = UpdateInstall::stage(c.request);
        EXPECT_FALSE(staged.ok()) << c.label;
        EXPECT_EQ(staged.reason(), c.reason) << c.label;
        // The temp root itself must survive; only what `stage` created in it has to be gone.
        EXPECT_TRUE(fs::is_empty(tempRoot)) << c.label << ": the download folder is gone";
        EXPECT_EQ(test::readFile(target / "marker"), "old") << c.label;
        EXPECT_FALSE(fs::exists(UpdateTarget::stagedPath(target, kCode))) << c.label;
    }
    // The bad packages were downloaded, but nothing of them was unpacked anywhere.
    EXPECT_FALSE(fs::exists(temp / "apps" / "escaped"));
    // "../escaped" leads here from a folder directly in `temp`, and to apps/escaped from a copy
    // beside the target, so both places are looked at.
    EXPECT_FALSE(fs::exists(temp / "escaped"));
}

TEST_F(UpdateInstallTest, RefusedConnection) {
    const auto staged =
        UpdateInstall::stage(request("http://127.0.0.1:" + std::to_string(closedPort()) + "/p.tar.gz"));
    EXPECT_TRUE(staged.reason().starts_with("indirme ")) << staged.reason();
    // With no HTTP response there is no status to name, so the reason carries an error text
    // instead, and the last check demands that it is not empty.
    EXPECT_FALSE(staged.reason().starts_with("indirme http")) << staged.reason();
    EXPECT_GT(staged.reason().size(), std::string("indirme ").size());
}

TEST_F(UpdateInstallTest, PackageOverTheSizeCap) {
    auto r = request(standin.addPackage("good.tar.gz", package()));
    // The request names no size, so this cap alone stops the package. It ends as a failed
    // download, not as a "boyut" mismatch.
    r.maxPackageBytes = 100;
    EXPECT_EQ(UpdateInstall::stage(r).reason(), "indirme Invalid response");
}

// A download killed on the way never removes its folder; the sweep takes it once nothing in
// it has changed for an hour, and leaves a download that still runs alone.
TEST_F(UpdateInstallTest, KilledDownloadLeavesAFolderTheSweepRemoves) {
    test::TestResponse drip;
    // The extra mebibyte makes 256 pieces of 4096 bytes; at 5 ms each the transfer lasts more than
    // a second, which leaves time to kill it halfway.
    drip.body = package() + std::string(1 << 20, 'x');
    drip.dripBytes = 4096;
    drip.dripIntervalMs = 5;
    standin.server().serve("/pkg/slow.tar.gz", drip);
    const UpdateInstall::Request slow = request(standin.baseUrl() + "/pkg/slow.tar.gz");

    // Looks for a file with content one level below the temp root, where `stage` keeps the folder
    // of a download. An empty file does not count, so the kill comes only after data has reached
    // the disk.
    const auto partialPackage = [&]() -> std::optional<fs::path> {
        for (const auto& folder : fs::directory_iterator(tempRoot))
            for (const auto& file : fs::directory_iterator(folder.path()))
                if (fs::file_size(file.path()) > 0) return file.path();
        return std::nullopt;
    };
    // Runs in a process of its own, because killing it must skip all cleanup, as a crash would.
    test::ForkedChild download([&] { UpdateInstall::stage(slow); });
    ASSERT_TRUE(test::eventually([&] { return partialPackage().has_value(); }));
    download.kill();

    const fs::path left = *partialPackage();
    EXPECT_GT(fs::file_size(left), 0u);
    const auto now = fs::file_time_type::clock::now();
    EXPECT_EQ(paths::sweepStaleFiles(tempRoot, now), 0u) << "fresh: it might still be running";
    // The time is passed in, so an hour goes by without waiting: 61 minutes is just beyond the
    // limit. The folder counts as one removal, however many files it holds.
    EXPECT_EQ(paths::sweepStaleFiles(tempRoot, now + std::chrono::minutes(61)), 1u);
    EXPECT_TRUE(fs::is_empty(tempRoot));
}

TEST_F(UpdateInstallTest, LeftoverStagedCopyIsReplaced) {
    const fs::path staged = UpdateTarget::stagedPath(target, kCode);
    // A folder the package does not contain, so it would survive if the new copy were merely
    // unpacked over the old one.
    fs::create_directories(staged / "stale");
    const auto result = UpdateInstall::stage(request(standin.addPackage("good.tar.gz", package())));
    ASSERT_TRUE(result.ok()) << result.reason();
    EXPECT_EQ(result.copy(), staged);
    EXPECT_FALSE(fs::exists(staged / "stale"));
    EXPECT_TRUE(fs::exists(staged / "ondrel-player"));
}

// The whole road: download, check, unpack beside the target, swap, and the relaunch of the
// new program, which here is a small probe that writes down how it was started.
TEST_F(UpdateInstallTest, FullInstallAndRelaunch) {
    // The compiled probe is packed as the program, so what starts at the end is the very file that
    // went through download and unpacking.
    const std::string probe = test::readFile(ONDREL_RELAUNCH_PROBE);
    const std::string bytes = TarGzWriter()
                                  .directory("./")
                                  .file("./ondrel-update.json", manifest(kAppId, kCode))
                                  .file("./ondrel-player", probe, 0755)
                                  .file("./acilis_film_yatay.mp4", "film")
                                  .gzip();
    const std::string url = standin.addPackage("OndrelPlayer-57.tar.gz", bytes);
    const UpdateInstall::Staged staged =
        UpdateInstall::stage(request(url, static_cast<int64_t>(bytes.size())));
    ASSERT_TRUE(staged.ok()) << staged.reason();
    EXPECT_TRUE(fs::is_empty(tempRoot));

    const fs::path old = UpdateTarget::oldCopyPath(target, "2.0", 1767225600);
    // An empty result means success. The old installation is moved to `old`, not deleted, as its
    // marker shows.
    ASSERT_EQ(swapInto(staged.copy(), target, old), std::nullopt);
    EXPECT_EQ(test::readFile(old / "marker"), "old");
    EXPECT_EQ(test::readFile(target / "acilis_film_yatay.mp4"), "film");

    const fs::path out = temp / "probe.txt";
    ::setenv("UPDATE_PROBE_OUT", out.c_str(), 1);
    ::setenv("ONDREL_KANIT", "1", 1);
    ::setenv("ONDREL_GUNCELLEME_HEDEF", "/somewhere", 1);
    // The plan takes its copy of the environment here. The variables are unset right after, so
    // whatever the probe sees can only have come through the plan.
    const RelaunchPlan plan = relaunchPlan(target);
    ::unsetenv("ONDREL_KANIT");
    ::unsetenv("ONDREL_GUNCELLEME_HEDEF");
    ::unsetenv("UPDATE_PROBE_OUT");
    EXPECT_EQ(plan.program, target / "ondrel-player");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Returns only if the new program could not be started. The child must then leave with
        // `_exit`, or it would go on running the tests as a second process.
        relaunch(plan);
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 0 comes from the probe after it has written its file; 3, 4 and 5 are its own failures, and
    // 99 means it never started.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string written = test::readFile(out);
    EXPECT_NE(written.find("argc=1\nargv0=" + (target / "ondrel-player").string() + "\n"), std::string::npos)
        << written;
    EXPECT_NE(written.find("env UPDATE_PROBE_OUT=" + out.string() + "\n"), std::string::npos);
    // Both ONDREL_ variables were set when the plan was made, so their absence shows that the plan
    // filters them out.
    EXPECT_EQ(written.find("env ONDREL_"), std::string::npos) << written;
    if (const char* path = std::getenv("PATH")) {
        EXPECT_NE(written.find("env PATH=" + std::string(path) + "\n"), std::string::npos);
    }
}

TEST(UpdateRelaunchTest, EnvironmentWithoutOndrelVariables) {
    // The prefix is compared at the start of the entry and with case, so "XONDREL_A" and
    // "ondrel_low" stay. An entry needs no "=" to be dropped, as "ONDREL_NOEQUALS" shows, and the
    // null pointer ends the list.
    const char* entries[] = {"PATH=/bin",    "ONDREL_KANIT=1", "ONDREL_=x",       "XONDREL_A=1",
                             "ondrel_low=1", "NOEQUALS",       "ONDREL_NOEQUALS", nullptr};
    EXPECT_EQ(environmentWithout(const_cast<char* const*>(entries), "ONDREL_"),
              (std::vector<std::string>{"PATH=/bin", "XONDREL_A=1", "ondrel_low=1", "NOEQUALS"}));
}

TEST(UpdateRelaunchTest, FailedRelaunchAnswersTheReason) {
    const RelaunchPlan plan{"/nonexistent/ondrel-player", {}};
    // A failed start comes back to the caller as a text, so the running program can go on and
    // report it.
    EXPECT_FALSE(relaunch(plan).empty());
}

} // namespace
} // namespace ondrel
