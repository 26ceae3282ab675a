/*
 * Turns a band into the text of its enumerator; values outside the enum read as UNKNOWN.
 */
#include "core/health/netpath/WifiBand.h"

namespace ondrel {

std::string_view name(WifiBand band) {
    switch (band) {
    case WifiBand::B24:
        return "B24";
    case WifiBand::B5:
        return "B5";
    case WifiBand::B6:
        return "B6";
    case WifiBand::UNKNOWN:
        return "UNKNOWN";
    }
    return "UNKNOWN";
}

} // namespace ondrel
