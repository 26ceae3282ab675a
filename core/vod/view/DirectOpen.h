#pragma once

#include "core/base/TimerSource.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondrel::VodView {

// A tap on a category with exactly one title opens that title once it has loaded.

// Whether a tap may lead to the direct opening at all: a category row of count 1 while no
// move is in progress. Adult categories and refused selections are ruled out after the tap.
bool directOpenQualifies(bool isCategory, int64_t count, bool moving);

// What the browse model shows at one check.
struct DirectOpenLook {
    std::optional<std::string> selected; // the selected row key
    size_t itemCount = 0;
    std::optional<std::string> soleCategory; // the category of the only title, when one
};
enum class DirectOpenStep { wait, open, end };
// "end" once the category is no longer selected; "open" when its only title is there.
DirectOpenStep directOpenStep(const std::string& category, const DirectOpenLook& look);

// The checks of one tap on the injected timers: the first at once, then 100 ms apart, 30 in
// all. It holds only what the hooks hold (weak references), ends by itself, and `look` may
// answer none when the model has gone.
class DirectOpen {
public:
    static constexpr int kChecks = 30;
    static constexpr std::chrono::milliseconds kPause{100};

    struct Hooks {
        std::function<std::optional<DirectOpenLook>()> look;
        std::function<void()> open;
    };
    static void start(TimerSource& timers, std::string category, Hooks hooks);
};

} // namespace ondrel::VodView
