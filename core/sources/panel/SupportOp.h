#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ondrel {

// One operation of a remote-support session.
struct SupportOp {
    int64_t seq = 0;
    std::string type{};
    nlohmann::json payload = nlohmann::json::object();

    // The payload does not take part: an operation is known by its number and kind.
    friend bool operator==(const SupportOp& a, const SupportOp& b) {
        return a.seq == b.seq && a.type == b.type;
    }
};

// The outcome of one operation.
struct SupportEffect {
    bool ok = false;
    std::optional<std::string> result{};

    friend bool operator==(const SupportEffect&, const SupportEffect&) = default;
};

// What a support poll answered.
struct SupportPoll {
    // An agent asks to open a session; origin is "helper", "device", "takeover" or "detach".
    struct Request {
        std::string id{};
        std::string origin{};
        std::string by{};
        friend bool operator==(const Request&, const Request&) = default;
    };
    // A session is open and these operations wait.
    struct Active {
        std::string id{};
        std::vector<SupportOp> ops{};
        friend bool operator==(const Active&, const Active&) = default;
    };
    // The session was ended, with the service's text.
    struct Ended {
        std::string text{};
        friend bool operator==(const Ended&, const Ended&) = default;
    };
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };

    std::variant<Request, Active, Ended, None> value = None{};

    friend bool operator==(const SupportPoll&, const SupportPoll&) = default;
};

} // namespace ondrel
