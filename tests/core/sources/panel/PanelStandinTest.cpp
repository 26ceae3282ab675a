#include "core/sources/panel/PanelClient.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ondrel::test {
namespace {

// The stand-in as the demo run starts it: a program serving the devices of a file.
class StandinProcess {
public:
    explicit StandinProcess(const std::string& config) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The argument array needs writable char pointers, so the texts live in local strings
        // until the spawn has returned.
        std::string program = ONDREL_PANEL_STANDIN;
        std::string flag = "--config";
        std::string file = config;
        char* argv[] = {program.data(), flag.data(), file.data(), nullptr};
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        // Closing the parent's write end next lets the read below meet end of file if the program
        // dies before printing.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("spawn");
        }
        // The first line is the address; reading it waits until the server listens.
        FILE* stream = ::fdopen(out[0], "r");
        char line[256] = {};
        // Without a line url_ stays empty, and the test's first assertion reports it.
        if (stream && std::fgets(line, sizeof line, stream)) url_ = line;
        if (!url_.empty() && url_.back() == '\n') url_.pop_back();
        if (stream) std::fclose(stream);
    }
    ~StandinProcess() {
        // Once stop() has reaped the child, its pid may belong to another process and must not be
        // signalled again.
        if (pid_ > 0 && !stopped_) stop();
    }

    const std::string& url() const { return url_; }
    // Stops it as a user would (SIGTERM) and answers its exit status.
    int stop() {
        stopped_ = true;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // An exit status exists only after a normal exit; death by the signal itself gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool stopped_ = false;
    std::string url_;
};

TEST(PanelStandinProgram, ServesTheDevicesOfItsFileUntilStopped) {
    StandinProcess standin(std::string(ONDREL_FIXTURES) + "/panel/devices.json");
    ASSERT_EQ(standin.url().rfind("http://127.0.0.1:", 0), 0u) << standin.url();

    PanelClient paired(standin.url(), DeviceIdentity{"12:0A:0B:0C:0D:0E", "2345"});
    const auto lists = paired.fetchLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], (PanelList{"Sport", "XTREAM", "http://xt.example:8080", "ana", "one", false}));
    EXPECT_EQ(lists[1], (PanelList{"Liste 2", "M3U", "http://m3u.example/radio.m3u", {}, {}, true}));
    EXPECT_EQ(paired.fetchMessages(), (std::vector<PanelMessage>{{"m1", "Hallo"}}));
    EXPECT_TRUE(PanelClient(standin.url(), DeviceIdentity{"12:0A:0B:0C:0D:0E", "9999"}).fetchLists().empty());

    EXPECT_EQ(standin.stop(), 0);
    // With nobody listening the client throws, unlike the empty list it returned for a wrong key.
    EXPECT_THROW(paired.fetchLists(), net::HttpError);
}

} // namespace
} // namespace ondrel::test
