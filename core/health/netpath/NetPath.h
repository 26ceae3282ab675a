#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ondrel {

// What the platform reports about the current network path.
struct NetPath {
    bool satisfied = false; // usable for traffic
    bool wifi = false;
    bool wiredEthernet = false;
    bool cellular = false;
    bool expensive = false;
    bool constrained = false;
    std::vector<std::string> gateways; // each rendered the same way every time

    friend bool operator==(const NetPath&, const NetPath&) = default;
};

// The platform's path monitor; the application supplies one, tests a fake.
class NetPathMonitor {
public:
    using Handler = std::function<void(const NetPath&)>;
    // Stops delivering before it returns.
    virtual ~NetPathMonitor() = default;
    // Calls the handler with every new path, from any thread.
    virtual void start(Handler handler) = 0;
    // Answers at once, also before start(); may still be unsatisfied until the first update.
    virtual NetPath currentPath() const = 0;
};

} // namespace ondrel
