/*
 * Separates usable network keys from placeholders; "?" is matched exactly, before any trimming.
 */
#include "core/health/netpath/NetKey.h"

#include "core/text/Utf.h"

namespace ondrel {

bool NetKey::known(std::optional<std::string_view> key) {
    return key && *key != UNKNOWN && !text::trim(*key).empty();
}

} // namespace ondrel
