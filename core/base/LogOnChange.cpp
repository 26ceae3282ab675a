/*
 * Remembers the last text let through and refuses an equal one.
 */
#include "core/base/LogOnChange.h"

namespace ondrel {

bool LogOnChange::changed(std::string_view text) {
    if (last_ && *last_ == text) return false;
    last_ = std::string(text);
    return true;
}

} // namespace ondrel
