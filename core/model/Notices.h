#pragma once

#include "core/base/TimerSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ondrel {

struct ModelContext;

// The short notice at the bottom of the window: shown at once, gone 2.2 seconds later unless a
// newer, different notice took its place.
class Notices {
public:
    static constexpr int64_t kShownMs = 2'200;

    explicit Notices(ModelContext& context)
        : context_(context) {}

    void say(const std::string& text);

private:
    ModelContext& context_;
    // Every pending clearing, by the number of its notice; each removes its own when it runs.
    std::map<uint64_t, std::unique_ptr<TimerSource::Handle>> clearings_;
    uint64_t next_ = 0;
};

} // namespace ondrel
