/*
 * Checks how interfaces are sorted into wifi, wired and cellular from a sysfs-like directory, and
 * how a running monitor follows network changes. The monitor calls a handler with new paths; Inbox
 * collects these so that the test thread can wait for a path with the wanted properties. Two tests
 * run against the machine's own network and so accept whatever path it has. The last one builds a
 * network namespace and changes it with the ip command, waiting for the matching path after each
 * stage.
 */
#include "core/health/netpath/NetlinkPathMonitor.h"

#include "core/health/netpath/InterfaceKind.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/netpath/NetworkKey.h"
#include "tests/support/TempDir.h"

#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

using namespace ondrel;

namespace {

// Paths a monitor hands over, for a test thread to wait on.
class Inbox {
public:
    // The handler keeps a pointer to this Inbox, so the Inbox must outlive the monitor. The tests
    // declare it first, which makes it the later one to be destroyed.
    NetPathMonitor::Handler handler() {
        return [this](const NetPath& path) {
            std::lock_guard guard(lock_);
            paths_.push_back(path);
            changed_.notify_all();
        };
    }
    // Until the latest path passes the test; a deadline only against a monitor that hangs.
    template <typename Test>
    bool waitFor(Test test) {
        std::unique_lock guard(lock_);
        // Looks at the newest path alone, so one that was quickly replaced can be missed. A path
        // that arrived before the call counts too. The result is false if the test still fails at
        // the deadline.
        return changed_.wait_for(guard, std::chrono::seconds(10),
                                 [&] { return !paths_.empty() && test(paths_.back()); });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<NetPath> paths_;
};

// Runs a command quietly; its exit status, or -1 when it could not run.
int run(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which live until the child has been waited for.
    // The list must end in a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    // A child killed by a signal has no exit status and also gives -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    test::writeFile(file, text);
}

} // namespace

TEST(InterfaceKind, FromTheKernelsDescription) {
    test::TempDir sys;
    writeFile(sys / "wlan0/uevent", "DEVTYPE=wlan\nINTERFACE=wlan0\n");
    writeFile(sys / "wlan0/type", "1\n");
    writeFile(sys / "wlp2s0/type", "1\n");
    std::filesystem::create_directories(sys / "wlp2s0/phy80211");
    writeFile(sys / "wlx0/type", "1\n");
    std::filesystem::create_directories(sys / "wlx0/wireless");
    writeFile(sys / "eth0/type", "1\n");
    writeFile(sys / "eth0/uevent", "INTERFACE=eth0\nIFINDEX=2\n");
    writeFile(sys / "br0/type", "1\n");
    writeFile(sys / "br0/uevent", "DEVTYPE=bridge\n");
    writeFile(sys / "wwan0/type", "1\n");
    writeFile(sys / "wwan0/uevent", "DEVTYPE=wwan\n");
    // There is no uevent here: the type number alone makes it cellular.
    writeFile(sys / "rmnet0/type", "519\n");
    writeFile(sys / "tun0/type", "65534\n");
    writeFile(sys / "odd/type", "x\n");

    const auto wifi = InterfaceKind{true, false, false};
    const auto eth = InterfaceKind{false, true, false};
    const auto cell = InterfaceKind{false, false, true};
    const struct {
        const char* name;
        InterfaceKind kind;
    } cases[] = {
        {"wlan0", wifi}, {"wlp2s0", wifi}, {"wlx0", wifi}, {"eth0", eth}, {"br0", eth},
        {"wwan0", cell}, {"rmnet0", cell}, {"tun0", {}},   {"odd", {}},   {"missing", {}},
        {"", {}},        {"..", {}},       {"../br0", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InterfaceKind::of(sys.path(), c.name), c.kind) << c.name;
}

TEST(NetlinkPathMonitor, HandsOverTheCurrentPathThenMeteredChanges) {
    Inbox inbox;
    NetlinkPathMonitor monitor;
    const NetPath current = monitor.currentPath();
    EXPECT_FALSE(current.expensive);
    EXPECT_FALSE(current.constrained);
    monitor.start(inbox.handler());
    // Any path will do, since what the machine is connected to is not known.
    ASSERT_TRUE(inbox.waitFor([](const NetPath&) { return true; }));
    // A new provider makes the monitor hand over a path again, without a change in the network. An
    // empty one counts as not metered.
    monitor.setMeteredProvider([] { return true; });
    ASSERT_TRUE(inbox.waitFor([](const NetPath& p) { return p.expensive && !p.constrained; }));
    monitor.setMeteredProvider({});
    EXPECT_TRUE(inbox.waitFor([](const NetPath& p) { return !p.expensive; }));
}

TEST(NetlinkPathMonitor, StopsItsThreadWhenDestroyed) {
    // Made and dropped again and again: each time the thread must wake from its wait and end.
    for (int i = 0; i < 20; ++i) {
        Inbox inbox;
        NetlinkPathMonitor monitor;
        monitor.start(inbox.handler());
        // Even rounds destroy a monitor that has already delivered; odd ones destroy it straight
        // after start(), perhaps before its thread has got as far as waiting.
        if (i % 2 == 0) {
            EXPECT_TRUE(inbox.waitFor([](const NetPath&) { return true; }));
        }
    }
    NetlinkPathMonitor neverStarted;
}

// A network namespace of the test's own, made on one thread, so nothing of the machine's network
// is touched: a veth pair is brought up, given an address and a default route, and taken down.
TEST(NetlinkPathMonitor, FollowsAVethPairInANetworkNamespace) {
    std::string skipped;
    // unshare() moves just the calling thread to the new namespace, and the commands it spawns
    // inherit that. The reason for skipping is carried out in a string, because GTEST_SKIP in here
    // would return from the lambda and not from the test.
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            skipped = "no network namespace can be made here";
            return;
        }
        if (run({"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"}) != 0) {
            skipped = "ip cannot make a veth pair here";
            return;
        }
        test::TempDir sys;
        writeFile(sys / "v0/type", "1\n");
        writeFile(sys / "v0/uevent", "INTERFACE=v0\n");
        Inbox inbox;
        // The temporary directory describes v0, so its kind comes from the files written above.
        NetlinkPathMonitor monitor({sys.path(), {}});
        EXPECT_FALSE(monitor.currentPath().satisfied);
        monitor.start(inbox.handler());
        const auto ip = [](std::vector<std::string> args) {
            args.insert(args.begin(), "ip");
            // The message reads three words after "ip", so a command needs at least that many.
            EXPECT_EQ(run(args), 0) << args[1] << " " << args[2] << " " << args[3];
        };
        const auto only = [](std::vector<std::string> gateways) {
            return [gateways](const NetPath& p) { return p.satisfied && p.gateways == gateways; };
        };
        const auto offline = [](const NetPath& p) { return !p.satisfied; };

        ip({"link", "set", "v1", "up"});
        ip({"link", "set", "v0", "up"});
        ip({"addr", "add", "10.9.0.2/24", "dev", "v0"});
        ip({"route", "add", "default", "via", "10.9.0.1", "dev", "v0"});
        ASSERT_TRUE(inbox.waitFor(only({"10.9.0.1"})));
        EXPECT_TRUE(
            inbox.waitFor([](const NetPath& p) { return p.wiredEthernet && !p.wifi && !p.cellular; }));
        EXPECT_EQ(NetPathWatch::keyOf(monitor.currentPath()),
                  NetworkKey::of("eth", std::nullopt, {"10.9.0.1"}));

        // Carrier lost on the far end, and back.
        ip({"link", "set", "v1", "down"});
        // Waiting for the loss first matters: waitFor looks at the newest path, and the one from
        // before the loss would satisfy the next wait at once.
        ASSERT_TRUE(inbox.waitFor(offline));
        ip({"link", "set", "v1", "up"});
        ASSERT_TRUE(inbox.waitFor(only({"10.9.0.1"})));

        // Taken down, the link loses its IPv4 routes without the kernel saying so: once it is up
        // again only the new route may count.
        ip({"link", "set", "v0", "down"});
        ASSERT_TRUE(inbox.waitFor(offline));
        ip({"link", "set", "v0", "up"});
        ip({"route", "add", "default", "via", "10.9.0.7", "dev", "v0"});
        ASSERT_TRUE(inbox.waitFor(only({"10.9.0.7"})));

        ip({"route", "del", "default"});
        EXPECT_TRUE(inbox.waitFor(offline));
    });
    inside.join();
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}
