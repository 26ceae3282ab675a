/*
 * Polls the browse model through hooks after a tap: each look is judged by directOpenStep, and
 * Checks repeats it on a timer until the title opens, the selection leaves the category or the
 * checks run out.
 */
#include "core/vod/view/DirectOpen.h"

#include <memory>

namespace ondrel::VodView {

bool directOpenQualifies(bool isCategory, int64_t count, bool moving) {
    return isCategory && count == 1 && !moving;
}

DirectOpenStep directOpenStep(const std::string& category, const DirectOpenLook& look) {
    // Category "12" matches the row key "g:12"; having no selection counts as a mismatch and ends
    // the checks.
    if (look.selected != "g:" + category) return DirectOpenStep::end;
    if (look.itemCount == 1 && look.soleCategory == category) return DirectOpenStep::open;
    return DirectOpenStep::wait;
}

namespace {

struct Checks : std::enable_shared_from_this<Checks> {
    TimerSource& timers;
    std::string category;
    DirectOpen::Hooks hooks;
    int done = 0;
    // The pending callback holds a shared reference to this object, which keeps it alive between
    // checks after start has returned.
    std::unique_ptr<TimerSource::Handle> pause;

    Checks(TimerSource& t, std::string c, DirectOpen::Hooks h)
        : timers(t)
        , category(std::move(c))
        , hooks(std::move(h)) {}

    void check() {
        ++done;
        const std::optional<DirectOpenLook> look = hooks.look();
        const DirectOpenStep step = look ? directOpenStep(category, *look) : DirectOpenStep::end;
        if (step == DirectOpenStep::open) hooks.open();
        // The 30th check may still open the title; if it would wait, the checks stop instead.
        if (step != DirectOpenStep::wait || done >= DirectOpen::kChecks) {
            // Dropping the pending pause lets the last reference go.
            auto keep = shared_from_this();
            pause.reset();
            return;
        }
        pause = timers.once(DirectOpen::kPause, [self = shared_from_this()] { self->check(); });
    }
};

} // namespace

void DirectOpen::start(TimerSource& timers, std::string category, Hooks hooks) {
    auto checks = std::make_shared<Checks>(timers, std::move(category), std::move(hooks));
    checks->check();
}

} // namespace ondrel::VodView
