#include "core/model/Notices.h"

#include "core/model/AppCore.h"
#include "core/model/ModelContext.h"

namespace ondrel {

void Notices::say(const std::string& text) {
    AppCore& core = context_.core;
    core.publish(ModelState::Field::toast, &ModelState::toast, std::optional<std::string>(text));
    // Nothing cancels an earlier clearing: it only clears its own text.
    context_.after(kShownMs, [&core, text, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired() || core.state().toast != text) return;
        core.publish(ModelState::Field::toast, &ModelState::toast, std::optional<std::string>());
    });
}

} // namespace ondrel
