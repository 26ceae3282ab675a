#include "core/settings/OneDecimal.h"

#include <algorithm>
#include <cstdio>

namespace ondrel {

std::string oneDecimal(double value, std::string_view languageCode) {
    char text[400]; // room for the widest finite double
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    if (languageCode != "en") std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

} // namespace ondrel
