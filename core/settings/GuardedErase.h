#pragma once

#include <functional>

namespace ondrel {

// Erasing all local data from the settings: behind the adult PIN while the lock is closed, then
// only after the user confirmed the erasing. Main thread.
struct GuardedErase {
    // Runs its action at once when unlocked, otherwise after the right PIN; never on cancel.
    std::function<void(std::function<void()> action)> gate;
    // Asks the destructive question; answers later whether it was confirmed.
    std::function<void(std::function<void(bool)> answer)> confirm;
    std::function<void()> erase;

    void run() const;
};

} // namespace ondrel
