#include "core/model/Notices.h"

#include "core/model/AppCore.h"
#include "core/model/ModelContext.h"

#include <chrono>

namespace ondrel {

void Notices::say(const std::string& text) {
    AppCore& core = context_.core;
    core.publish(ModelState::Field::toast, &ModelState::toast, std::optional<std::string>(text));
    // Nothing cancels an earlier clearing: it only clears its own text.
    const uint64_t id = next_++;
    clearings_[id] = context_.timers.once(std::chrono::milliseconds(kShownMs), [this, &core, text, id] {
        if (core.state().toast == text)
            core.publish(ModelState::Field::toast, &ModelState::toast, std::optional<std::string>());
        // Last: this drops the timer whose work is running.
        clearings_.erase(id);
    });
}

} // namespace ondrel
