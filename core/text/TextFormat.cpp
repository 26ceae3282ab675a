/*
 * Fills placeholders in user texts in one pass from left to right. Inserted text goes straight to
 * the output and is not scanned again, so a "%" inside an argument stays literal. Anything that is
 * not a recognised placeholder is copied as it stands.
 */
#include "core/text/TextFormat.h"

#include <cctype>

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
            // The loop's own ++i steps over the "%", so only the characters after it are skipped
            // here: one for "%s", three for "%1$s".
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

std::string withIntegers(const std::string& format, const std::vector<int64_t>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // j looks ahead while i stays on the "%", so a failed parse can still output the "%" and
        // let the following characters be copied normally.
        size_t j = i + 1;
        size_t position = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            position = position * 10 + static_cast<size_t>(format[j++] - '0');
        const bool positional = j < format.size() && format[j] == '$' && position > 0;
        if (positional) ++j;
        while (j < format.size() && format[j] == 'l')
            ++j;
        // Digits without "$" would be a field width, which is not supported: "%5d" comes out
        // unchanged.
        if (j >= format.size() || format[j] != 'd' || (!positional && position)) {
            out += format[i];
            continue;
        }
        // Only unnumbered placeholders advance next. With {3, 8}, "%2$d of %d" gives "8 of 3". An
        // index past the arguments inserts nothing, but the placeholder still disappears.
        const size_t index = positional ? position - 1 : next++;
        if (index < args.size()) out += std::to_string(args[index]);
        i = j;
    }
    return out;
}

} // namespace ondrel::TextFormat
