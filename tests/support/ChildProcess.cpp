/*
 * Runs a program with its output and error joined in one pipe, and collects what it writes as
 * lines. The waiting calls read through readMore, which moves bytes from the pipe into pending_
 * and whole lines on into lines_. A deadline bounds the reading, so a silent program cannot hold
 * up a test there. Once the program has been reaped, status_ holds its wait status, and no later
 * call signals or waits for that pid again.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ondrel::test {

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        // Splits at the first "=", so "A=b=c" gives A the value "b=c".
        const size_t equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : environment)
        merged[name] = value;
    std::vector<std::string> pairs;
    for (const auto& [name, value] : merged)
        pairs.push_back(name + "=" + value);
    // envp and argv point into pairs and argsCopy, which must stay unchanged until the spawn
    // returns.
    std::vector<char*> envp;
    for (std::string& pair : pairs)
        envp.push_back(pair.data());
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = args;
    std::vector<char*> argv;
    for (std::string& arg : argsCopy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec drops both pipe ends in the child, while the copies made by dup2 stay open
    // there. The parent closes its own writing end after the spawn, or the output would never end.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    const int failed = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    fd_ = pipeFds[0];
    // The destructor does not run when a constructor throws, so the reading end is closed here.
    if (failed != 0) {
        ::close(fd_);
        throw std::runtime_error("cannot start " + args.front());
    }
}

ChildProcess::~ChildProcess() {
    if (!status_) {
        ::kill(pid_, SIGTERM);
        // Allows about 5 seconds (50 waits of 100 ms) before SIGKILL.
        for (int i = 0; i < 50 && !status_; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                ::usleep(100'000);
        }
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ::close(fd_);
}

// Waits for one chunk of output. False means the time ran out, the output ended or reading failed.
bool ChildProcess::readMore(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fd_, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    // An interrupted wait counts as progress: the caller tries again under the same deadline.
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(n));
    // After "a\nbc", "a" becomes a line and "bc" waits in pending_ for its newline.
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
    }
    return true;
}

std::optional<std::string> ChildProcess::waitFor(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Lines already read are searched before any new reading. seen_ steps past the match, so
        // the next call starts after it.
        for (; seen_ < lines_.size(); ++seen_)
            if (lines_[seen_].find(text) != std::string::npos) return lines_[seen_++];
        if (!readMore(deadline)) return std::nullopt;
    }
}

int ChildProcess::stop(int signal) {
    if (!status_) {
        ::kill(pid_, signal);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // Stored before the last reading, which stops at the end of the output or after 200 ms of
        // silence.
        status_ = status;
        // What it wrote before it ended.
        while (readMore(std::chrono::steady_clock::now() + std::chrono::milliseconds(200))) {
        }
    }
    return *status_;
}

std::optional<int> ChildProcess::exitCode(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The output ends with the program, or the time runs out.
    while (readMore(deadline)) {
    }
    // A program may close its output before it ends, so its end is polled separately. It is
    // checked at least once, even with a limit of zero.
    while (!status_) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        else if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        else
            ::usleep(10'000);
    }
    if (!WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
}

std::string ChildProcess::transcript() const {
    std::string out;
    for (const std::string& line : lines_)
        out += line + "\n";
    // Adds the last, unfinished line, which output() does not show.
    return out + pending_;
}

} // namespace ondrel::test
