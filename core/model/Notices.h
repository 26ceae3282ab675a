#pragma once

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
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace ondrel
