#pragma once

namespace ondrel {

// A network-capability record the core offers; this program never fills one.
class NetCaps {
public:
    enum class Kind { onlineFixed, offline, caps };

    NetCaps(Kind kind, bool hasInternet, bool validated)
        : kind_(kind)
        , hasInternet_(hasInternet)
        , validated_(validated) {}

    Kind kind() const { return kind_; }
    bool hasInternet() const { return hasInternet_; }
    bool validated() const { return validated_; }

    friend bool operator==(const NetCaps&, const NetCaps&) = default;

private:
    Kind kind_;
    bool hasInternet_;
    bool validated_;
};

} // namespace ondrel
