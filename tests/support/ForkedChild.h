#pragma once

#include <functional>
#include <sys/types.h>

namespace ondrel::test {

// Runs work in a forked child process, which ends with _exit(0) when the work returns. For
// tests of what a killed run leaves behind: kill() ends the child with SIGKILL, so none of
// its clean-up runs. The work may use only what it makes itself after the fork.
class ForkedChild {
public:
    explicit ForkedChild(const std::function<void()>& work);
    // Kills the child when it still runs, and reaps it.
    ~ForkedChild();
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    pid_t pid() const { return pid_; }
    void kill();

private:
    pid_t pid_ = -1;
};

} // namespace ondrel::test
