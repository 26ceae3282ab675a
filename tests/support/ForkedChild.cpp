/*
 * Forks a child for a piece of work and sees to it that the child is killed and reaped.
 */
#include "tests/support/ForkedChild.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace ondrel::test {

ForkedChild::ForkedChild(const std::function<void()>& work) {
    // Unwritten stdio text would be copied into the child, which could print it a second time.
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        try {
            work();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
}

ForkedChild::~ForkedChild() {
    kill();
}

void ForkedChild::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // A signal may interrupt the wait, which is then repeated so that no zombie stays.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Makes a second kill(), such as the destructor's, do nothing.
    pid_ = -1;
}

} // namespace ondrel::test
