#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ondrel::testing {

// A TCP socket on 127.0.0.1 with an ephemeral port, in one of three moods: accepting every
// connection, refusing them (bound but not listening, so the kernel answers with a reset), or
// listening with the smallest backlog and never accepting, so that once the queue is full new
// connections hang until their time-out.
class LoopbackListener {
public:
    enum class Mode { ACCEPTING, REFUSING, FULL_BACKLOG };

    explicit LoopbackListener(Mode mode) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error("socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("bind");
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (mode == Mode::REFUSING) return;
        if (::listen(fd_, mode == Mode::ACCEPTING ? 128 : 0) != 0) throw std::runtime_error("listen");
        if (mode == Mode::ACCEPTING) {
            accepter_ = std::thread([this] {
                while (true) {
                    const int client = ::accept(fd_, nullptr, nullptr);
                    if (client < 0) return; // shut down
                    ++accepted_;
                    ::close(client);
                }
            });
        }
    }

    ~LoopbackListener() {
        ::shutdown(fd_, SHUT_RDWR); // wakes the accepting thread
        if (accepter_.joinable()) accepter_.join();
        ::close(fd_);
    }

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    int accepted() const { return accepted_.load(); }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::thread accepter_;
};

} // namespace ondrel::testing
