#include "core/text/TextFormat.h"

namespace ondrel::TextFormat {

std::string withArgument(std::string_view format, std::string_view argument) {
    std::string out;
    out.reserve(format.size() + argument.size());
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out.push_back(format[i]);
            continue;
        }
        const std::string_view rest = format.substr(i + 1);
        if (rest.starts_with('%')) {
            out.push_back('%');
            ++i;
        } else if (!used && (rest.starts_with('s') || rest.starts_with('@'))) {
            out.append(argument);
            used = true;
            ++i;
        } else if (!used && (rest.starts_with("1$s") || rest.starts_with("1$@"))) {
            out.append(argument);
            used = true;
            i += 3;
        } else {
            out.push_back('%');
        }
    }
    return out;
}

} // namespace ondrel::TextFormat
