#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrel::test {

// One bare HTTP request to a server on 127.0.0.1, read as the bytes come: a stream can be watched
// while it runs, stops or is cut. Every wait is bounded.
class DemoWire {
public:
    DemoWire(uint16_t port, const std::string& target, const std::string& host = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error("demo wire: socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(request.size())) {
            ::close(fd_);
            throw std::runtime_error("demo wire: cannot reach the server");
        }
    }
    ~DemoWire() { ::close(fd_); }
    DemoWire(const DemoWire&) = delete;
    DemoWire& operator=(const DemoWire&) = delete;

    // Reads until `done` holds for what arrived, the server closes or `limitMs` passes; answers
    // whether `done` held.
    bool readUntil(const std::function<bool(const std::string&)>& done, int limitMs = 10'000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done(received_)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (closed_ || left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                return done(received_);
        }
        return true;
    }
    // Until the head of the answer and `bodyBytes` of its body arrived.
    bool readBody(size_t bodyBytes, int limitMs = 10'000) {
        return readUntil([&](const std::string&) { return body().size() >= bodyBytes; }, limitMs);
    }
    // Until the server closes the connection.
    bool readToClose(int limitMs = 10'000) {
        readUntil([](const std::string&) { return false; }, limitMs);
        return closed_;
    }
    // Takes what has arrived by now, then answers whether nothing more, not even the end of the
    // connection, comes within `ms`.
    bool quietFor(int ms) {
        while (!closed_ && readSome(0)) {
        }
        const size_t before = received_.size();
        if (closed_) return false;
        readSome(ms);
        return !closed_ && received_.size() == before;
    }

    const std::string& received() const { return received_; }
    bool closed() const { return closed_; }
    // The status line, or empty while it has not come.
    std::string statusLine() const {
        const size_t end = received_.find("\r\n");
        return end == std::string::npos ? std::string() : received_.substr(0, end);
    }
    // What came after the head.
    std::string body() const {
        const size_t head = received_.find("\r\n\r\n");
        return head == std::string::npos ? std::string() : received_.substr(head + 4);
    }

private:
    // Waits up to `ms` for bytes; false when none came in that time.
    bool readSome(int ms) {
        pollfd socket{fd_, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&socket, 1, ms);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) return false;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            closed_ = true;
            return true;
        }
        received_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    std::string received_;
    bool closed_ = false;
};

} // namespace ondrel::test
