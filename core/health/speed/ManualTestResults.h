#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Clock;
class Preferences;

// Where the bytes and the judgement of a manual speed test go: to the running live session
// when one is attached, which folds them into its own budget and sentence gate, else straight
// into the stored byte budget.
namespace ManualTestResults {

inline constexpr std::string_view BUDGET_KEY = "st_budget";

class Sink {
public:
    virtual ~Sink() = default;
    // Called on the test's thread, outside every lock; the receiver moves to its own thread.
    // normal: whether the line measured as usual; none without a usable figure.
    virtual void onManualTest(int64_t bytes, std::optional<bool> normal) = 0;
};

// Held weakly: a receiver that is freed detaches by itself.
void attach(const std::shared_ptr<Sink>& sink);
// Only the attached receiver itself is removed.
void detach(const std::shared_ptr<Sink>& sink);

void deliver(int64_t bytes, std::optional<bool> normal, const std::function<void(int64_t)>& persist);
// deliver() with the bytes added to "st_budget" when no receiver is attached.
void record(int64_t bytes, std::optional<bool> normal, Preferences& ud);
// The budget text with the bytes added, on the uptime and wall time of `clock`.
std::string appendBytes(std::optional<std::string_view> text, int64_t bytes, const Clock& clock);

} // namespace ManualTestResults

} // namespace ondrel
