#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace ondrel {

// Notices decoder errors that repeat on one channel and says once per incident, after the
// decoder had time to recover by a refresh, that a copy with another codec is due.
class DecoderRepeat {
public:
    DecoderRepeat(int64_t windowMs, int64_t refreshMs);

    // One decoder error; true when it is the repeat to act on.
    bool noteAndCheck(std::optional<int64_t> channel, int64_t now);
    void onResolved(std::optional<int64_t> channel);
    void reset();

private:
    static constexpr int64_t UNSET = std::numeric_limits<int64_t>::min();

    int64_t windowMs_;
    int64_t refreshMs_;
    std::optional<int64_t> lastCh_;
    int64_t lastAt_ = UNSET;
    int64_t incidentAt_ = UNSET;
    bool incidentOpen_ = false;
    bool acted_ = false;
};

} // namespace ondrel
