#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ondrel::test {

// A program the test starts, with its standard output and error read line by line. The
// destructor ends it (SIGTERM, then SIGKILL) if it still runs. It is started with posix_spawn:
// QProcess starts its child with clone(CLONE_VM), which ThreadSanitizer's runtime takes for a
// fork, leaving the test's own thread unchecked from then on.
class ChildProcess {
public:
    // The program is looked up on PATH unless its name holds a slash. `environment` is added
    // to (and overrides) the test's own environment.
    ChildProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next output line that holds `text` (the lines before it stay in output()); none
    // when the output ends or the time runs out first.
    std::optional<std::string> waitFor(const std::string& text, std::chrono::milliseconds limit);
    // Sends the signal and waits for the end; answers the exit status as waitpid gives it.
    int stop(int signal);
    // Reads the output until the program ends and answers its exit code; none when a signal
    // ended it or the time ran out first.
    std::optional<int> exitCode(std::chrono::milliseconds limit);
    const std::vector<std::string>& output() const { return lines_; }
    std::string transcript() const;

private:
    bool readMore(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
    size_t seen_ = 0;
    std::optional<int> status_;
};

} // namespace ondrel::test
