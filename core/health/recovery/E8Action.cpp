/*
 * Joins the conditions for a copy after a speed test, all of which must hold; the rule is taken
 * from the binding, not from the caller.
 */
#include "core/health/recovery/E8Action.h"

#include "core/health/recovery/E8Gate.h"

namespace ondrel {

bool E8Action::ruleQualifies(const std::optional<std::string>& rule) {
    // Prefixes are compared, so longer codes qualify too; a missing rule does not.
    return rule && (rule->starts_with("O-5") || rule->starts_with("O-3x"));
}

bool E8Action::shouldCopy(const std::optional<E8Binding>& binding, int testId, bool flag,
                          const std::optional<std::string>& channelId, int64_t stallStart, bool live,
                          bool normalOrSufficient, bool sourceTrace, bool autoCopy) {
    if (!binding || !ruleQualifies(binding->rule)) return false;
    if (!E8Gate::allow(binding, testId, flag, channelId, stallStart)) return false;
    if (!live || !normalOrSufficient || !sourceTrace) return false;
    return autoCopy;
}

} // namespace ondrel
